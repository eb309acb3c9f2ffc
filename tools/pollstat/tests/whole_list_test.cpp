// Whole-list runs over the simulated fleet with both SNMP accesses enabled: what reaches the
// device list, how the v3-only device is reached, what happens to the silent device, and the
// notification run.
#include "pollstat_fixture.h"

#include <thread>

namespace pollstat_test {
namespace {

using fleet::Fleet;

constexpr std::array<uint8_t, 6> kSilentMac{0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE};

// The record takes the access a device was read with together with the address its network
// card reports; the other maker's printer has no such object, so its record keeps the access
// it was listed with.
bool HasCardAddress(const fleet::Device& d) { return d.personality != "other"; }

// Whole-list runs with both protocols enabled, as an installation starts: community access
// first and SNMPv3 with the factory profile as fallback, so that the fleet's v3-only device
// is reached too.
class WholeListTest : public PollstatTest {
 protected:
  void SetUp() override {
    PollstatTest::SetUp();
    fleet_ = fleet::ReadFleet();
    ASSERT_TRUE(fleet_.ok()) << "no fleet in " << fleet::StateFolder();
    ASSERT_FALSE(fleet_.v3_only.empty()) << "the fleet serves no v3-only device";
    if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
    UseBothProtocolsWithTheFactoryProfile();
  }

  // The installation's own first profile is the one the devices leave the factory with.
  void UseBothProtocolsWithTheFactoryProfile() {
    ASSERT_EQ(Store<PFN_SetSnmpCurrentProfile>("SetSnmpCurrentProfile")(0), 1);
    prefstore::SnmpProfile profile{};
    ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(0, &profile), 1);
    ASSERT_EQ(Text(profile.userName, sizeof profile.userName), "admin");
    ASSERT_EQ(profile.secretKind, 0);       // pass phrases
    ASSERT_EQ(profile.authAlgorithm, 2);    // MD5
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(profile.authSecret),
                          profile.authSecretLength),
              "tolvir");
    ASSERT_EQ(profile.privacyValue, 2);     // AES-128
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(profile.privacySecret),
                          profile.privacySecretLength),
              "tolvir");
    ASSERT_EQ(Store<PFN_SetSnmpProtocol>("SetSnmpProtocol")(1, 1), 1);
  }

  // The fleet, its v3-only devices and the silent address (identified before when a model
  // is given).
  std::vector<ListEntry> Entries(const std::string& silent_model) {
    std::vector<ListEntry> entries = FleetEntries(fleet_, silent_model);
    for (const fleet::Device& d : fleet_.v3_only)
      entries.push_back({d.address, d.mac, d.kind == 2 ? 2 : 1, ""});
    return entries;
  }

  // Every device that answers has what the run reads into its record, and was read over
  // the access it answers: community access, or SNMPv3 for a v3-only device. The model text
  // comes with a full check (also the first check of a device in a light run); a later light
  // check keeps it.
  void ExpectEveryAnsweringDeviceFilled(const std::vector<DeviceRecord>& list,
                                        const std::string& run, bool identified) {
    struct Expected {
      const fleet::Device* device;
      uint16_t access;
    };
    std::vector<Expected> expected;
    for (const fleet::Device& d : fleet_.devices) expected.push_back({&d, kAccessCommunity});
    for (const fleet::Device& d : fleet_.v3_only) expected.push_back({&d, kAccessSnmpV3});
    for (const Expected& e : expected) {
      const fleet::Device& d = *e.device;
      const DeviceRecord* r = FindByMac(list, d.mac);
      ASSERT_NE(r, nullptr) << run << " " << d.address;
      EXPECT_EQ(r->answered, 1) << run << " " << d.address;
      if (HasCardAddress(d)) {
        EXPECT_EQ(r->readAccess, e.access) << run << " " << d.address;
      }
      // The model text is the device's own description, maker's name first.
      const std::string model = Text(r->modelName, sizeof r->modelName);
      if (identified) {
        EXPECT_NE(model.find(d.model), std::string::npos)
            << run << " " << d.address << ": " << model;
      }
      EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), d.serial)
          << run << " " << d.address;
      EXPECT_EQ(Text(r->statusText, sizeof r->statusText), "Ready") << run << " " << d.address;
    }
  }

  // The Status column's text: the status text, a blank and the second status line.
  static std::string StatusColumn(const DeviceRecord& r) {
    const std::string detail = Text(r.statusDetail, sizeof r.statusDetail);
    return Text(r.statusText, sizeof r.statusText) + (detail.empty() ? "" : " " + detail);
  }

  void ExpectNotificationRun() {
    for (int i = 0; i < 100 && !AlertrunStarted(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(AlertrunStarted());
  }

  Fleet fleet_;
};

TEST_F(WholeListTest, LightRunFillsEveryAnsweringDeviceAndKeepsTheIdentifiedSilentOne) {
  MakeList(Entries("QP-2040dn"));
  {
    std::vector<DeviceRecord> before = ReadList("list.dat");
    const DeviceRecord* silent = FindByMac(before, kSilentMac);
    ASSERT_NE(silent, nullptr);
    ASSERT_EQ(Text(silent->modelName, sizeof silent->modelName), "QP-2040dn");
  }
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light"}), 0);

  std::vector<DeviceRecord> list = ReadList("list.dat");
  EXPECT_EQ(list.size(), fleet_.devices.size() + fleet_.v3_only.size() + 1);
  // A list just made: the first check of every device fills what a full check fills.
  ExpectEveryAnsweringDeviceFilled(list, "light", true);
  // A device that was identified once stays, marked as not answering.
  const DeviceRecord* silent = FindByMac(list, kSilentMac);
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(Text(silent->modelName, sizeof silent->modelName), "QP-2040dn");
  EXPECT_EQ(silent->answered, 0);
  // The whole-list run ends with the notification run.
  ExpectNotificationRun();
}

TEST_F(WholeListTest, FullThenLightRunKeepEveryAnsweringDeviceAndDropTheNeverIdentifiedSilentOne) {
  MakeList(Entries(""));
  ASSERT_EQ(RunPollstat({"-pro", "-map"}), 0);
  std::vector<DeviceRecord> list = ReadList("list.dat");
  // A silent device that was never identified is no device of the list.
  EXPECT_EQ(FindByMac(list, kSilentMac), nullptr);
  EXPECT_EQ(list.size(), fleet_.devices.size() + fleet_.v3_only.size());
  ExpectEveryAnsweringDeviceFilled(list, "full", true);
  ExpectNotificationRun();
  std::vector<DeviceRecord> after_full = list;

  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light"}), 0);
  list = ReadList("list.dat");
  EXPECT_EQ(list.size(), fleet_.devices.size() + fleet_.v3_only.size());
  ExpectEveryAnsweringDeviceFilled(list, "light after full", true);
  // The Status column shows the same text whichever check wrote the record.
  for (const DeviceRecord& now : list) {
    std::array<uint8_t, 6> mac;
    std::memcpy(mac.data(), now.macAddress, mac.size());
    const DeviceRecord* before = FindByMac(after_full, mac);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(StatusColumn(now), StatusColumn(*before)) << Text(now.ipAddress, sizeof now.ipAddress);
  }
  // The light check read the v3-only device again rather than leaving the full check's record:
  // its community tries alone take longer than the clock's second.
  for (const fleet::Device& d : fleet_.v3_only) {
    const DeviceRecord* before = FindByMac(after_full, d.mac);
    const DeviceRecord* now = FindByMac(list, d.mac);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(std::memcmp(before->updateTime, now->updateTime, sizeof now->updateTime), 0)
        << d.address;
  }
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
  MakeList(Entries("QP-2040dn"));
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light", "-n"}), 0);
  std::vector<DeviceRecord> list = ReadList("list.dat");
  std::vector<fleet::Device> devices = fleet_.devices;
  devices.insert(devices.end(), fleet_.v3_only.begin(), fleet_.v3_only.end());
  for (const fleet::Device& d : devices) {
    const DeviceRecord* r = FindByMac(list, d.mac);
    ASSERT_NE(r, nullptr) << d.address;
    EXPECT_EQ(r->answered, 1) << d.address;
    if (HasCardAddress(d)) {
      EXPECT_EQ(r->readAccess, kAccessSnmpV3) << d.address;
    }
    EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), d.serial) << d.address;
  }
}

// A device whose interface 1 is the software loopback gives its MAC on interface 2, over
// SNMPv3 as over the communities: it answers its first check (the full list) and every light
// check after it, another maker's printer as the maker's multifunction device.
TEST_F(SnmpV3Test, DevicesBehindALoopbackInterfaceAnswerEveryCheck) {
  UseV3Only("admin");
  const std::vector<fleet::Device> devices = {fleet_.Field("loopfirst"), fleet_.Log("loopmfp")};
  std::vector<ListEntry> entries;
  for (const fleet::Device& d : devices) entries.push_back({d.address, d.mac, d.kind, ""});
  MakeList(entries);
  for (const char* check : {"first", "light"}) {
    ASSERT_EQ(RunPollstat({"-pro", "-map", "-light", "-n"}), 0) << check;
    std::vector<DeviceRecord> list = ReadList("list.dat");
    for (const fleet::Device& d : devices) {
      const DeviceRecord* r = FindByMac(list, d.mac);
      ASSERT_NE(r, nullptr) << check << " " << d.address;
      EXPECT_EQ(r->answered, 1) << check << " " << d.address;
      EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), d.serial) << check << " " << d.address;
      EXPECT_NE(Text(r->modelName, sizeof r->modelName).find(d.model), std::string::npos)
          << check << " " << d.address;
    }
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
