// Adding, removing and changing records of the working list; unconfigured devices.
#include <sys/stat.h>

#include "roster_fixture.h"

namespace {

uint8_t kMac[6] = {0x02, 0x1C, 0xE0, 0, 0, 7};
const char kKey[] = "000000000000000021ce0000007";

class RecordWritesTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    ASSERT_EQ(Open(), 0);
  }
};

const char kLogId7[] = "000000000000000021ce0000007127000000007";
const char kLogId8[] = "000000000000000021ce0000007127000000008";

TEST_F(RecordWritesTest, AddingTheSameMacTwiceRefreshesOneRecordAndTellsTheLogManager) {
  EXPECT_EQ(Add(kMac, "127.0.0.7"), 0);
  MakeLogDevice(kLogId7, "127.0.0.7", "021ce0000007");
  EXPECT_EQ(Add(kMac, "127.0.0.8"), 1);
  auto records = ReadRecords("tmp.dat");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].ipAddress, "127.0.0.8");
  // The log manager renamed the device's entry and its files to the new identifier.
  EXPECT_EQ(LogDeviceIds(), std::vector<std::string>{kLogId8});
  EXPECT_TRUE(LogFileExists(kLogId8, ".sal"));
  EXPECT_FALSE(LogFileExists(kLogId7, ".sal"));
}

TEST_F(RecordWritesTest, KindIsSetByKindOneOnlyAndZeroMacIsIgnored) {
  auto add = Fn<Add_DeviceRecord_fn>("Add_DeviceRecord");
  EXPECT_EQ(add(0, kMac, "127.0.0.7", nullptr, 0, 0), 0);
  EXPECT_EQ(add(4, kMac, nullptr, nullptr, 0, 0), 1);
  EXPECT_EQ(ReadRecords("tmp.dat")[0].deviceKind, 0);
  EXPECT_EQ(add(1, kMac, nullptr, nullptr, 0, 0), 1);
  EXPECT_EQ(ReadRecords("tmp.dat")[0].deviceKind, 1);
  uint8_t zero[6] = {};
  EXPECT_EQ(add(1, zero, "127.0.0.9", nullptr, 0, 0), 1);
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 1u);
}

TEST_F(RecordWritesTest, RemovingTable) {
  uint8_t no_mac_serial[6] = {0x02, 0x1C, 0xE0, 0, 0, 8};
  ASSERT_EQ(Add(kMac, "127.0.0.7"), 0);
  ASSERT_EQ(Add(no_mac_serial, "127.0.0.8"), 0);
  auto remove = Fn<Remove_DeviceRecord_fn>("Remove_DeviceRecord");
  EXPECT_EQ(remove("000000000000000021ce00000ff"), -1);  // not in the list
  EXPECT_EQ(remove(kKey), 0);
  auto records = ReadRecords("tmp.dat");
  ASSERT_EQ(records.size(), 2u);  // removed records stay until the commit
  EXPECT_EQ(records[0].present, 0);
  EXPECT_EQ(records[1].present, 1);
  // A key with an all-zero MAC part names no record of a device that has a MAC.
  EXPECT_EQ(remove("000000000000000000000000000"), 0);
  EXPECT_EQ(ReadRecords("tmp.dat")[1].present, 1);
}

TEST_F(RecordWritesTest, RemovingAllEmptiesWorkingListAndLogDeviceList) {
  ASSERT_EQ(Add(kMac, "127.0.0.7"), 0);
  MakeLogDevice(kLogId7, "127.0.0.7", "021ce0000007");
  EXPECT_EQ(Fn<Remove_DeviceRecord_fn>("Remove_DeviceRecord")(nullptr), 0);
  EXPECT_TRUE(ReadRecords("tmp.dat").empty());
  EXPECT_TRUE(LogDeviceIds().empty());
  EXPECT_FALSE(LogFileExists(kLogId7, ".sal"));
}

TEST_F(RecordWritesTest, LogDeviceListSurvivesWhenWorkingListCannotBeEmptied) {
  ASSERT_EQ(Add(kMac, "127.0.0.7"), 0);
  MakeLogDevice(kLogId7, "127.0.0.7", "021ce0000007");
  // A working list that cannot be rewritten (the file is replaced by a folder).
  ASSERT_EQ(std::remove(UserFile("tmp.dat").c_str()), 0);
  ASSERT_EQ(mkdir(UserFile("tmp.dat").c_str(), 0777), 0);
  EXPECT_EQ(Fn<Remove_DeviceRecord_fn>("Remove_DeviceRecord")(nullptr), -1);
  EXPECT_EQ(LogDeviceIds(), std::vector<std::string>{kLogId7});
  rmdir(UserFile("tmp.dat").c_str());
}

TEST_F(RecordWritesTest, SetParameterTable) {
  ASSERT_EQ(Add(kMac, "127.0.0.7"), 0);
  MakeLogDevice(kLogId7, "127.0.0.7", "021ce0000007");
  auto set = Fn<Set_DeviceParameter_fn>("Set_DeviceParameter");
  ASSERT_EQ(set(kKey, 0, 5019, "1234"), 0);
  EXPECT_EQ(ReadRecords("tmp.dat")[0].itemValue5019, 1234u);
  ASSERT_EQ(set(kKey, 0, 5019, "abc"), 0);  // the parser answers -2: unchanged
  EXPECT_EQ(ReadRecords("tmp.dat")[0].itemValue5019, 1234u);
  // A count beyond 32 bits is unknown, as the device's own answer of it would be, never wrapped;
  // so is a text of eleven digits, which the parser does not read (leading zeros do not count).
  const struct {
    const char* text;
    uint32_t stored;
  } counts[] = {{"4294967294", 4294967294u}, {"4294967295", kNoValue32}, {"4294967296", kNoValue32},
                {"9999999999", kNoValue32}, {"0", 0u},           {"00000004711", 4711u},
                {"10000000000", kNoValue32}, {"123", 123u},      {"99999999999999", kNoValue32}};
  for (const auto& c : counts) {
    ASSERT_EQ(set(kKey, 0, 5019, c.text), 0) << c.text;
    EXPECT_EQ(ReadRecords("tmp.dat")[0].itemValue5019, c.stored) << c.text;
  }
  ASSERT_EQ(set(kKey, 0, 5093, "Room 4"), 0);
  EXPECT_STREQ(ReadRecords("tmp.dat")[0].itemText16, "Room 4");
  ASSERT_EQ(set(kKey, 3, 8, "3"), 0);
  EXPECT_EQ(ReadRecords("tmp.dat")[0].secondAccess, 3);
  ASSERT_EQ(set(kKey, 0, 5002, ""), 0);  // an empty number changes nothing
  EXPECT_EQ(set("000000000000000021ce00000ff", 0, 16, "x"), -1);
  EXPECT_EQ(LogDeviceIds(), std::vector<std::string>{kLogId7});  // no new identity yet
  ASSERT_EQ(set(kKey, 1, 12, "127.0.0.99"), 0);
  EXPECT_EQ(LogDeviceIds(), std::vector<std::string>{"000000000000000021ce0000007127000000099"});
}

TEST_F(RecordWritesTest, UnconfiguredListNeverWritesPastTheCountTheCallerWasGiven) {
  setenv("PELORIN_LOCAL_IPV4", "127.168.1.10", 1);
  auto add = Fn<Add_DeviceRecord_fn>("Add_DeviceRecord");
  uint8_t a[6] = {0x02, 0x1C, 0xE0, 0, 1, 1};
  uint8_t b[6] = {0x02, 0x1C, 0xE0, 0, 1, 2};
  uint8_t c[6] = {0x02, 0x1C, 0xE0, 0, 1, 3};
  ASSERT_EQ(add(1, a, "192.0.0.192", nullptr, 0, 0), 0);
  ASSERT_EQ(add(1, b, "169.254.3.4", nullptr, 0, 1), 0);
  int32_t count = 0;
  ASSERT_EQ(Fn<Get_NumOfUncofigredDevices_fn>("Get_NumOfUncofigredDevices")(&count), 0);
  ASSERT_EQ(count, 2);
  // Another writer adds one more unconfigured device between the two calls.
  ASSERT_EQ(add(1, c, "192.0.0.192", nullptr, 0, 0), 0);
  UnconfiguredDevice entries[3];
  std::memset(entries, 0xAB, sizeof entries);
  EXPECT_EQ(Fn<Get_UncofigredDevices_fn>("Get_UncofigredDevices")(entries), 0);
  EXPECT_EQ(entries[0].macAddress[5], 1);
  EXPECT_EQ(entries[1].macAddress[5], 2);
  EXPECT_EQ(entries[1].useLocalAddress, 1);
  EXPECT_EQ(entries[2].macAddress[0], 0xAB);  // untouched: beyond the caller's array
  // With the PC itself on a link-local address the device is not unconfigured.
  setenv("PELORIN_LOCAL_IPV4", "169.254.9.9", 1);
  ASSERT_EQ(Fn<Get_NumOfUncofigredDevices_fn>("Get_NumOfUncofigredDevices")(&count), 0);
  EXPECT_EQ(count, 2);  // the two factory-address devices
  unsetenv("PELORIN_LOCAL_IPV4");
}

}  // namespace
