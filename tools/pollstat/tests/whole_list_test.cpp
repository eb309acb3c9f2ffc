// Whole-list runs over the simulated fleet: what reaches the device list, what happens to
// the silent device, the notification run and the update time.
#include "pollstat_fixture.h"

#include <thread>

namespace pollstat_test {
namespace {

using fleet::Fleet;

class WholeListTest : public PollstatTest {
 protected:
  void SetUp() override {
    PollstatTest::SetUp();
    fleet_ = fleet::ReadFleet();
    ASSERT_TRUE(fleet_.ok()) << "no fleet in " << fleet::StateFolder();
    if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  }
  Fleet fleet_;
};

TEST_F(WholeListTest, LightRunFillsEveryAnsweringDeviceAndKeepsTheIdentifiedSilentOne) {
  MakeList(FleetEntries(fleet_, "QP-2040dn"));
  {
    std::vector<DeviceRecord> before = ReadList("list.dat");
    const DeviceRecord* silent = FindByMac(before, {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE});
    ASSERT_NE(silent, nullptr);
    ASSERT_EQ(Text(silent->modelName, sizeof silent->modelName), "QP-2040dn");
  }
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light"}), 0);

  std::vector<DeviceRecord> list = ReadList("list.dat");
  EXPECT_EQ(list.size(), fleet_.devices.size() + 1);
  for (const fleet::Device& d : fleet_.devices) {
    const DeviceRecord* r = FindByMac(list, d.mac);
    ASSERT_NE(r, nullptr) << d.address;
    EXPECT_EQ(r->answered, 1) << d.address;
    EXPECT_EQ(r->readAccess, 1) << d.address;
    if (d.personality == "printserver") continue;   // no printer MIB behind a print server
    EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), d.serial) << d.address;
    EXPECT_NE(Text(r->statusText, sizeof r->statusText), "") << d.address;
  }
  const DeviceRecord* silent = FindByMac(list, {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE});
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(Text(silent->modelName, sizeof silent->modelName), "QP-2040dn");
  EXPECT_EQ(silent->answered, 0);
  // The whole-list run ends with the notification run.
  for (int i = 0; i < 100 && !AlertrunStarted(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(AlertrunStarted());
}

}  // namespace
}  // namespace pollstat_test

namespace pollstat_test {
namespace {

// With only SNMPv3 allowed every device is read in blocks over SNMPv3 with the current
// profile: the fleet's factory user answers, an unknown user gets no answer at all.
class SnmpV3Test : public WholeListTest {
 protected:
  void UseV3Only(const char* user) {
    prefstore::SnmpProfile profile{};
    std::strcpy(profile.name, "fleet");
    profile.formatValue = 3;
    std::strcpy(profile.userName, user);
    profile.authAlgorithm = 2;   // MD5 with a pass phrase
    std::memcpy(profile.authSecret, "tolvir", 6);
    profile.authSecretLength = 6;
    profile.privacyValue = 2;    // AES-128
    std::memcpy(profile.privacySecret, "tolvir", 6);
    profile.privacySecretLength = 6;
    int32_t count = 1;
    ASSERT_EQ(Store<PFN_SetAllSnmpProfile>("SetAllSnmpProfile")(&count, &profile), 1);
    ASSERT_EQ(Store<PFN_SetSnmpCurrentProfile>("SetSnmpCurrentProfile")(0), 1);
    ASSERT_EQ(Store<PFN_SetSnmpProtocol>("SetSnmpProtocol")(0, 1), 1);
  }
};

TEST_F(SnmpV3Test, FactoryUserReadsTheFleet) {
  UseV3Only("admin");
  MakeList(FleetEntries(fleet_, "QP-2040dn"));
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light", "-n"}), 0);
  std::vector<DeviceRecord> list = ReadList("list.dat");
  for (const fleet::Device& d : fleet_.devices) {
    const DeviceRecord* r = FindByMac(list, d.mac);
    ASSERT_NE(r, nullptr) << d.address;
    EXPECT_EQ(r->answered, 1) << d.address;
    if (d.personality == "printserver") continue;
    EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), d.serial) << d.address;
  }
}

TEST_F(SnmpV3Test, UnknownUserGetsNoAnswerAndNothingIsReadOverCommunities) {
  UseV3Only("nobody");
  // Two devices: the simulator does not answer an unknown user, so each device costs the
  // three waits of an unanswered request.
  std::vector<ListEntry> entries;
  for (int i = 0; i < 2; ++i) {
    const fleet::Device& d = fleet_.devices[i];
    entries.push_back({d.address, d.mac, 1, d.model});
  }
  MakeList(entries);
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light", "-n"}), 0);
  std::vector<DeviceRecord> list = ReadList("list.dat");
  ASSERT_EQ(list.size(), entries.size());
  for (const DeviceRecord& r : list) {
    EXPECT_EQ(r.answered, 0) << r.ipAddress;
    EXPECT_EQ(Text(r.serialNumber, sizeof r.serialNumber), "") << r.ipAddress;
  }
}

}  // namespace
}  // namespace pollstat_test
