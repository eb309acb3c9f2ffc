// Devices of a real device list (made through rosterlib) as log devices: filled from the list
// when their status log lacks texts, marked as log devices in the records rosterlib hands out,
// renamed when rosterlib sees a new address, deleted, and all removed with the list.
#include "common/device_record.h"
#include "devicelist/device_list_binding.h"
#include "ledger_fixture.h"
#include "rosterlib/rosterlib_api.h"

namespace ledger_test {
namespace {

class RosterIntegrationTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    roster_ = plat::LoadLibraryByName("rosterlib");
    ASSERT_NE(roster_, nullptr) << plat::LastLibraryError();
  }
  void TearDown() override {
    if (roster_ != nullptr) plat::FreeLibraryModule(roster_);
    LedgerTest::TearDown();
  }
  template <class F>
  F Roster(const char* name) {
    auto f = reinterpret_cast<F>(plat::GetLibraryExport(roster_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  // A device of the list: no serial number, MAC 02:1C:E0:0A:00:n, address 127.8.0.n.
  static TestDevice Listed(int n) {
    char mac[13], ip[16];
    std::snprintf(mac, sizeof mac, "021ce00a00%02x", n);
    std::snprintf(ip, sizeof ip, "127.8.0.%d", n);
    return {std::string(15, '0'), mac, ip, "printer" + std::to_string(n)};
  }
  std::string Key(int n) const { return Listed(n).Id().substr(0, 27); }

  // Adds and commits devices 1..count with their node names.
  void MakeDeviceList(int count) {
    uint8_t opened = 0;
    ASSERT_EQ(Roster<Open_ListFile_fn>("Open_ListFile")(1, &opened), 0);
    for (int n = 1; n <= count; ++n) {
      const uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0x0A, 0x00, static_cast<uint8_t>(n)};
      ASSERT_EQ(Roster<Add_DeviceRecord_fn>("Add_DeviceRecord")(1, mac, Listed(n).ip.c_str(),
                                                                nullptr, 0, 0),
                0);
      ASSERT_EQ(Roster<Set_DeviceParameter_fn>("Set_DeviceParameter")(
                    Key(n).c_str(), 1, 24, Listed(n).name.c_str()),
                0);
    }
    ASSERT_EQ(Roster<Close_ListFile_fn>("Close_ListFile")(1, 1), 0);
  }

  void* roster_ = nullptr;
};

TEST_F(RosterIntegrationTest, StatusLogsWithoutAllTheirFieldsAreFilledFromTheDeviceList) {
  MakeDeviceList(3);
  // Device 1: a status log of 16 fields; device 2: none; device 4: in no device list.
  mkdir(Group(1).c_str(), 0777);
  WriteFile(LogFile(1, Listed(1).Id(), ".sal"),
            "\"old name\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\"");
  WriteList({{1, Listed(1)}, {1, Listed(2)}, {1, Listed(4)}});
  EXPECT_EQ(Fn<CheckOldLogDataExist_fn>("CheckOldLogDataExist")(), 0);
  for (int n : {1, 2}) {
    const std::string status = ReadFile(LogFile(1, Listed(n).Id(), ".sal"));
    EXPECT_EQ(status.substr(0, Listed(n).name.size() + 2), "\"" + Listed(n).name + "\"") << status;
    EXPECT_NE(status.find("\"" + Listed(n).ip + "\""), std::string::npos) << status;
    EXPECT_NE(status.find("\"" + Listed(n).mac + "\""), std::string::npos) << status;
  }
  EXPECT_FALSE(Exists(LogFile(1, Listed(4).Id(), ".sal")));
  EXPECT_EQ(ListedDevices().size(), 3u);  // a device that cannot be built stays listed
}

TEST_F(RosterIntegrationTest, TheListsLifeWithRosterlibShowsInTheLogFiles) {
  MakeDeviceList(3);
  MakeLogDevices({{1, Listed(1)}, {2, Listed(2)}});

  // rosterlib marks log devices in the records it hands out (it asks Check_LogDevice).
  {
    DeviceListBinding binding;
    ASSERT_NE(binding.GetLibraryHandle(), nullptr);
    DeviceRecord record;
    ASSERT_EQ(binding.GetDeviceStatus2(Listed(1).Id().c_str(), &record, nullptr), 0);
    EXPECT_STREQ(record.logMark, "2");
    ASSERT_EQ(binding.GetDeviceStatus2(Listed(3).Id().c_str(), &record, nullptr), 0);
    EXPECT_STREQ(record.logMark, "0");
  }

  // A new address, as rosterlib learns it, renames the entry and both files.
  uint8_t opened = 0;
  ASSERT_EQ(Roster<Open_ListFile_fn>("Open_ListFile")(1, &opened), 0);
  ASSERT_EQ(Roster<Set_DeviceParameter_fn>("Set_DeviceParameter")(Key(2).c_str(), 1, 12,
                                                                   "127.8.1.2"),
            0);
  TestDevice moved = Listed(2);
  moved.ip = "127.8.1.2";
  EXPECT_EQ(ListedDevices(), (std::vector<ledger_test::Listed>{{1, Listed(1).Id()}, {2, moved.Id()}}));
  EXPECT_TRUE(Exists(LogFile(2, moved.Id(), ".sal")));
  EXPECT_FALSE(Exists(LogFile(2, Listed(2).Id(), ".sal")));
  bool traced = false;
  for (const std::string& line : TraceLines())
    traced |= line.find("ERROR exports_list.cpp(") != std::string::npos &&
              line.find(")\tChange_LogDevice() called. target_mac[" + Listed(2).mac +
                        "], newdeviceid[" + moved.Id() + "]") != std::string::npos;
  EXPECT_TRUE(traced);

  // The console deletes one log device.
  LogDeviceEntry entry{};
  Listed(1).Id().copy(entry.deviceId, 39);
  ASSERT_EQ(Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C")(1, &entry), 0);
  EXPECT_EQ(ListedDevices(), (std::vector<ledger_test::Listed>{{2, moved.Id()}}));
  EXPECT_FALSE(Exists(LogFile(1, Listed(1).Id(), ".sal")));

  // Removing every record of the device list empties the log device list and its folders.
  ASSERT_EQ(Roster<Remove_DeviceRecord_fn>("Remove_DeviceRecord")(nullptr), 0);
  EXPECT_TRUE(ListedDevices().empty());
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")).substr(0, 18), "0\r\nlgmfold0001,0\r\n");
  EXPECT_FALSE(Exists(Group(2)));
}

}  // namespace
}  // namespace ledger_test
