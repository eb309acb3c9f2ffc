// Listed, added, single-device and private runs over the simulated fleet.
#include "pollstat_fixture.h"

#include <cstdio>
#include <fstream>
#include <thread>

#include "common/shared_names.h"
#include "platform/shared_block.h"
#include "testsupport/device_lock.h"
#include "testsupport/net_snmp.h"

namespace pollstat_test {
namespace {

// The model text names the fleet's model (some makers put their name in front).
bool HasModel(const DeviceRecord& r, const fleet::Device& d) {
  return Text(r.modelName, sizeof r.modelName).find(d.model) != std::string::npos;
}

class RunKindsTest : public PollstatTest {
 protected:
  void SetUp() override {
    PollstatTest::SetUp();
    fleet_ = fleet::ReadFleet();
    ASSERT_TRUE(fleet_.ok()) << "no fleet in " << fleet::StateFolder();
    if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  }

  // A DeviceListFile with "address,MAC" lines.
  std::string WriteListFile(const std::vector<const fleet::Device*>& devices) {
    std::string path = installation_->folder() + "AD0001.tmp";
    FILE* f = std::fopen(path.c_str(), "w");
    for (const fleet::Device* d : devices) std::fprintf(f, "%s,%s\n", d->address.c_str(), d->mac_text.c_str());
    std::fclose(f);
    return path;
  }

  static bool FileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
  }

  fleet::Fleet fleet_;
};

TEST_F(RunKindsTest, ListedRunRefreshesOnlyTheLinesOfTheFile) {
  MakeList(FleetEntries(fleet_, ""));
  const fleet::Device& first = fleet_.devices[0];
  const fleet::Device& fourth = fleet_.devices[3];
  std::string file = WriteListFile({&first, &fourth});
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-reflesh", file}), 0);
  EXPECT_FALSE(FileExists(file));

  std::vector<DeviceRecord> list = ReadList("list.dat");
  for (const fleet::Device& d : fleet_.devices) {
    const DeviceRecord* r = FindByMac(list, d.mac);
    ASSERT_NE(r, nullptr) << d.address;
    bool listed = &d == &first || &d == &fourth;
    EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), listed ? d.serial : "") << d.address;
    EXPECT_EQ(HasModel(*r, d), listed) << d.address;
  }
  // The silent device was not in the file: it stays untouched although it has no model.
  EXPECT_NE(FindByMac(list, {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE}), nullptr);
  EXPECT_TRUE(AlertrunStarted() || (std::this_thread::sleep_for(std::chrono::milliseconds(500)), AlertrunStarted()));
}

TEST_F(RunKindsTest, AddedRunIdentifiesTheNewDevices) {
  MakeList(FleetEntries(fleet_, ""));
  const fleet::Device& mfp = fleet_.devices[1];
  std::string file = WriteListFile({&mfp});
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-light", "-add", file, "-n"}), 0);
  const std::vector<DeviceRecord> list = ReadList("list.dat");
  const DeviceRecord* r = FindByMac(list, mfp.mac);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), mfp.serial);
  EXPECT_EQ(r->answered, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(AlertrunStarted());   // "-n"
}

TEST_F(RunKindsTest, ListFileLineWithoutRecordFailsTheRunAndLeavesTheList) {
  MakeList(FleetEntries(fleet_, ""));
  fleet::Device stranger = fleet_.devices[0];
  stranger.mac_text = "0200DEADBEEF";
  std::string file = WriteListFile({&stranger});
  std::vector<DeviceRecord> before = ReadList("list.dat");
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-reflesh", file}), -12);
  std::vector<DeviceRecord> after = ReadList("list.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
  // A file that is gone is a failure of its own.
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-reflesh", file}), -7);
}

TEST_F(RunKindsTest, SingleDeviceRunUpdatesTheListedDevice) {
  MakeList(FleetEntries(fleet_, "QP-2040dn"));
  const fleet::Device& printer = fleet_.devices[0];
  ASSERT_EQ(RunPollstat({"-pro", "-i", printer.address + ":" + printer.mac_text}), 0);
  // The single-device run updates the working list; the console commits it later.
  const std::vector<DeviceRecord> list = ReadList(names::kWorkingListFile);
  const DeviceRecord* r = FindByMac(list, printer.mac);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), printer.serial);
  EXPECT_TRUE(HasModel(*r, printer));

  // A silent device fails the run; an address that is not listed polls nothing.
  EXPECT_EQ(RunPollstat({"-pro", "-i", fleet_.silent_address + ":02005E1000FE"}), -1);
  EXPECT_EQ(RunPollstat({"-pro", "-i", "127.0.99.99:02005E109999"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(AlertrunStarted());
}

TEST_F(RunKindsTest, PrivateRunGoesThroughTheRecordBufferAndLeavesTheList) {
  MakeList(FleetEntries(fleet_, ""));
  const fleet::Device& mfp = fleet_.devices[1];
  DeviceRecord record = *FindByMac(ReadList("list.dat"), mfp.mac);
  std::vector<DeviceRecord> list_before = ReadList("list.dat");

  const char* name = "_PELORIN_DEVSET_SHAREMEM_DEVREC_4711";
  bool existed = false;
  plat::SharedBlock* buffer = plat::CreateSharedBlock(name, sizeof(DeviceRecord), &existed);
  ASSERT_NE(buffer, nullptr);
  std::memcpy(plat::BlockData(buffer), &record, sizeof record);

  ASSERT_EQ(RunPollstat({"-pro", "-devset", "-i", mfp.address + ":" + mfp.mac_text, "-nouselist", name}), 0);
  DeviceRecord refreshed;
  std::memcpy(&refreshed, plat::BlockData(buffer), sizeof refreshed);
  EXPECT_EQ(Text(refreshed.serialNumber, sizeof refreshed.serialNumber), mfp.serial);
  EXPECT_TRUE(HasModel(refreshed, mfp));
  std::vector<DeviceRecord> list_after = ReadList("list.dat");
  ASSERT_EQ(list_after.size(), list_before.size());
  EXPECT_EQ(std::memcmp(list_after.data(), list_before.data(), list_after.size() * sizeof(DeviceRecord)), 0);

  // Without the buffer the private run fails on its own code; without a device it is refused.
  plat::CloseSharedBlock(buffer);
  EXPECT_EQ(RunPollstat({"-pro", "-devset", "-i", mfp.address + ":" + mfp.mac_text, "-nouselist", name}), -14);
  EXPECT_EQ(RunPollstat({"-pro", "-devset", "-nouselist", name}), -8);
}

// A printer without model objects that answered before is switched off (nothing answers
// at its address any more): it stays listed, marked as not answering. A record that never
// answered, the silent address, goes.
TEST_F(RunKindsTest, SwitchedOffPrinterWithoutModelStaysListed) {
  const fleet::Device& printer = fleet_.Field("nomodel");
  ASSERT_EQ(printer.personality, "nomodel") << "the fleet has no field devices";
  const std::array<uint8_t, 6> silent_mac = {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE};
  MakeList({{printer.address, printer.mac, 1, ""}, {fleet_.silent_address, silent_mac, 1, ""}});
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-n"}), 0);
  std::vector<DeviceRecord> list = ReadList("list.dat");
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list[0].answered, 1);
  ASSERT_STREQ(list[0].modelName, "");

  // Switched off: its address answers no more.
  for (const char* file : {"list.dat", "tmp.dat"}) {
    std::vector<DeviceRecord> records = ReadList(file);
    ASSERT_EQ(records.size(), 1u) << file;
    std::strcpy(records[0].ipAddress, fleet_.silent_address.c_str());
    std::ofstream(UserPath(file), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(records.data()), sizeof(DeviceRecord));
  }
  ASSERT_EQ(RunPollstat({"-pro", "-map", "-n"}), 0);
  list = ReadList("list.dat");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::memcmp(list[0].macAddress, printer.mac.data(), 6), 0);
  EXPECT_EQ(list[0].answered, 0);
  EXPECT_EQ(Text(list[0].serialNumber, sizeof list[0].serialNumber), printer.serial);
}

// The answers at an address belong to a record only when the device there has the record's
// MAC. A record of the address whose MAC differs in its last digit alone is kept as not
// answering, with nothing of the device's in it, by the whole-list checks, full and light, and
// by a check of that one record; the record of the device itself takes the answers.
TEST_F(RunKindsTest, AnswersGoOnlyToTheRecordWithTheDevicesMac) {
  const fleet::Device& printer = fleet_.Of("printer", 2);
  std::array<uint8_t, 6> other_mac = printer.mac;
  other_mac[5] ^= 0x01;
  char other_text[13];
  std::snprintf(other_text, sizeof other_text, "%02x%02x%02x%02x%02x%02x", other_mac[0], other_mac[1],
                other_mac[2], other_mac[3], other_mac[4], other_mac[5]);
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool whole_list;   // else the check of the other record alone, into the working list
  } runs[] = {
      {"full", {"-pro", "-map", "-n"}, true},
      {"light", {"-pro", "-map", "-light", "-n"}, true},
      {"one device", {"-pro", "-i", printer.address + ":" + other_text}, false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    MakeList({{printer.address, printer.mac, 1, "QP-2040dn"}, {printer.address, other_mac, 1, "QP-2040dn"}});
    ASSERT_EQ(RunPollstat(run.args), 0);
    const std::vector<DeviceRecord> list = ReadList(run.whole_list ? "list.dat" : names::kWorkingListFile);
    const DeviceRecord* other = FindByMac(list, other_mac);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->answered, 0);
    EXPECT_EQ(Text(other->serialNumber, sizeof other->serialNumber), "");
    EXPECT_EQ(Text(other->ipAddress, sizeof other->ipAddress), printer.address);
    if (!run.whole_list) continue;
    const DeviceRecord* itself = FindByMac(list, printer.mac);
    ASSERT_NE(itself, nullptr);
    EXPECT_EQ(itself->answered, 1);
    EXPECT_EQ(Text(itself->serialNumber, sizeof itself->serialNumber), printer.serial);
  }
}

// The setting bytes of a record (offsets 4824 to 4887 of the 5580-byte record) after the
// full check and after the configurator's check of every position, of the maker's complete
// devices with the settings the test gave them: each byte at the record offset that takes the
// answer of its card or device item. The full check asks for some of the items only; it
// leaves the bytes of the others 0.
TEST_F(RunKindsTest, TheSettingBytesHoldTheDevicesAnswersAtTheirOffsets) {
  const fleet::Device& printer = fleet_.Field("fullprinter");
  const fleet::Device& mfp = fleet_.Field("fullmfp");
  testsupport::DeviceLock lock_printer(printer.address), lock_mfp(mfp.address);
  const std::string settings = "1.3.6.1.4.1.6947.2.4.3.6947.5", card = "1.3.6.1.4.1.6947.2.4.3.3791.5";
  // Item, object, the value the test gives each device (empty: as the device serves it).
  struct Setting {
    const char* item;
    std::string oid;
    const char *on_printer, *on_mfp;
  };
  const Setting given[] = {
      {"204 sleep timer", settings + ".33.4.0", "1", "5"},
      {"265 auto continue", settings + ".33.5.0", "1", "0"},
      {"296 job accounting", settings + ".33.6.0", "3", "0"},
      {"298 function lock", settings + ".33.7.0", "2", "0"},
      {"5166 colour mode", settings + ".33.24.0", "2", "1"},
      {"5167 eco mode", settings + ".33.17.0", "", "3"},
      {"341 card setting", card + ".2.6.0", "1", "0"},
      {"5316 update permission", settings + ".101.1.0", "", "2"},
      {"5344 second update permission", settings + ".101.2.0", "", "7"},
  };
  struct Before {
    const fleet::Device* device;
    std::string oid, value;
  };
  std::vector<Before> before;
  for (const Setting& s : given) {
    for (const fleet::Device* d : {&printer, &mfp}) {
      const char* value = d == &printer ? s.on_printer : s.on_mfp;
      if (*value == '\0') continue;
      before.push_back({d, s.oid, testsupport::SnmpGetNumber(*d, s.oid)});
      ASSERT_TRUE(testsupport::SnmpSetNumber(*d, s.oid, value)) << d->personality << " " << s.item;
    }
  }
  // Record offset, the byte on the printer and on the multifunction device, and whether the
  // full check asks for its item.
  const struct {
    int offset;
    int on_printer, on_mfp;
    bool full;
    const char* source;
  } bytes[] = {
      {4846, 1, 0, true, "341: its number"},
      {4849, 1, 0, true, "5166: its number minus 1"},
      {4850, 0, 2, true, "5167: its number minus 1 (the printer has none)"},
      {4856, 0, 1, true, "421 wireless interface: 1 when above 0"},
      {4858, 1, 1, false, "422 wired 802.1x: its number"},
      {4859, 0, 1, true, "5177 password mode: its number"},
      {4860, 0, 1, true, "5184 password block scheme: its number"},
      {4869, 1, 0, false, "204: 1 when it is 1"},
      {4871, 0, 1, false, "5316: 1 when it is 2"},
      {4872, 0, 0, false, "5316: 1 when it is 1"},
      {4873, 1, 0, false, "265: 1 when it is 1"},
      {4876, 1, 0, false, "296: 1 when it is 3"},
      {4877, 2, 0, false, "298: its number"},
      {4882, 0, 7, true, "5344: its number"},
  };
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full check" : "the configurator's check");
    MakeList({{printer.address, printer.mac, 1, ""}, {mfp.address, mfp.mac, 1, ""}});
    ASSERT_EQ(RunPollstat(full ? std::vector<std::string>{"-pro", "-map", "-n"}
                               : std::vector<std::string>{"-pro", "-map", "-devset", "-n"}),
              0);
    const std::vector<DeviceRecord> list = ReadList("list.dat");
    for (const fleet::Device* d : {&printer, &mfp}) {
      const DeviceRecord* r = FindByMac(list, d->mac);
      ASSERT_NE(r, nullptr) << d->personality;
      const auto* raw = reinterpret_cast<const uint8_t*>(r);
      for (const auto& b : bytes) {
        const int expected = full && !b.full ? 0 : d == &printer ? b.on_printer : b.on_mfp;
        EXPECT_EQ(raw[b.offset], expected) << d->personality << " " << b.offset << " " << b.source;
      }
    }
  }
  for (const Before& b : before) EXPECT_TRUE(testsupport::SnmpSetNumber(*b.device, b.oid, b.value)) << b.oid;
}

// A serial number of the record's whole 15 characters is kept whole, a longer one cut to its
// first 15.
TEST_F(RunKindsTest, TheSerialNumberIsKeptToTheFullLengthOfItsField) {
  const fleet::Device& device = fleet_.stranger;
  const struct {
    std::string served, kept;
  } cases[] = {{"QMA002374100015", "QMA002374100015"}, {"QMA0023741000167", "QMA002374100016"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.served);
    const testsupport::GivenSerialNumber serial(device, c.served);
    ASSERT_TRUE(serial.ok());
    MakeList({{device.address, device.mac, 1, ""}});
    ASSERT_EQ(RunPollstat({"-pro", "-map", "-n"}), 0);
    const std::vector<DeviceRecord> list = ReadList("list.dat");
    const DeviceRecord* r = FindByMac(list, device.mac);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Text(r->serialNumber, sizeof r->serialNumber), c.kept);
  }
}

TEST_F(RunKindsTest, FullRunDropsTheSilentDeviceThatWasNeverIdentified) {
  MakeList(FleetEntries(fleet_, ""));
  ASSERT_EQ(RunPollstat({"-pro", "-map"}), 0);
  std::vector<DeviceRecord> list = ReadList("list.dat");
  EXPECT_EQ(list.size(), fleet_.devices.size());
  EXPECT_EQ(FindByMac(list, {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE}), nullptr);
  for (const fleet::Device& d : fleet_.devices) {
    const DeviceRecord* r = FindByMac(list, d.mac);
    ASSERT_NE(r, nullptr) << d.address;
    EXPECT_TRUE(HasModel(*r, d)) << d.address;
  }
}

}  // namespace
}  // namespace pollstat_test
