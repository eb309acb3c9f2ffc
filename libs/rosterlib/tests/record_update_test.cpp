// The record update from poll answers of the simulated fleet's devices.
#include <fstream>

#include "fleet_answers.h"

namespace {

class RecordUpdateTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    update_ = Fn<Update_RecordEx_fn>("Update_RecordEx");
    pairs_ = Fn<DeviceList_GetOidListForDeviceInfo_fn>("DeviceList_GetOidListForDeviceInfo");
  }

  // Adds the device and runs one full refresh of it against the working list.
  DeviceRecord RefreshInWorkingList(const FleetDevice& d, PollAnswers* answers) {
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Add(d.mac, d.address.c_str(), 0), 0);
    EXPECT_EQ(update_(255, 1, nullptr, d.mac, d.address.c_str(), nullptr, answers->set(), 1,
                      nullptr, nullptr, nullptr, 2, 0), 0);
    auto records = ReadRecords("tmp.dat");
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? DeviceRecord{} : records[0];
  }

  // One record held by the caller, updated in memory.
  int UpdateCurrent(DeviceRecord* current, PollAnswers* answers, int mode = 2, int debug = 0) {
    return update_(255, 1, current->serialNumber, current->macAddress, current->ipAddress,
                   nullptr, answers->set(), 1, current, nullptr, nullptr, mode, debug);
  }

  // A record of the fleet's first printer held by the caller, and answers that carry its MAC.
  static DeviceRecord PrinterRecordAnswering(PollAnswers* answers) {
    FleetDevice d = FleetPrinter(1);
    DeviceRecord current = {};
    std::memcpy(current.macAddress, d.mac, 6);
    std::strcpy(current.ipAddress, d.address.c_str());
    answers->Answer(1, std::string(reinterpret_cast<const char*>(d.mac), 6));
    return current;
  }

  Update_RecordEx_fn update_ = nullptr;
  DeviceList_GetOidListForDeviceInfo_fn pairs_ = nullptr;
};

class FleetRefreshTest : public RecordUpdateTest,
                         public ::testing::WithParamInterface<FleetDevice> {};

TEST_P(FleetRefreshTest, FullRefreshFillsTheRecord) {
  {
    const FleetDevice& d = GetParam();
    PollAnswers answers;
    FillFullRefresh(d, pairs_, &answers);
    DeviceRecord r = RefreshInWorkingList(d, &answers);
    EXPECT_EQ(r.deviceKind, d.expected_kind);
    EXPECT_EQ(r.answered, 1);
    EXPECT_EQ(r.checked, 1);
    EXPECT_EQ(r.serialNumber, d.serial);
    EXPECT_EQ(std::memcmp(r.macAddress, d.mac, 6), 0);
    EXPECT_EQ(std::string(r.ipAddress), d.address);
    EXPECT_EQ(std::string(r.nodeName), d.node_name);
    EXPECT_EQ(std::string(r.modelName), "Quenmar " + d.model);
    EXPECT_EQ(std::string(r.itemText16), d.location);
    EXPECT_EQ(std::string(r.itemText5004), d.contact);
    EXPECT_EQ(r.itemValue5019, 10097u);
    EXPECT_EQ(r.memorySize, 67108864u);
    EXPECT_EQ(r.statusCode, 10001);
    // The print server's firmware is the text after "Firmware Ver." in its description.
    std::string firmware = d.firmware.empty() ? " 3.12" : d.firmware;
    EXPECT_EQ(std::string(r.firmwareVersion), firmware);
    EXPECT_NE(r.updateTime[5], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Fleet, FleetRefreshTest,
                         ::testing::Values(FleetPrinter(1), FleetPrintServer(3),
                                           FleetOtherPrinter(4)));

// Another maker's printer whose interface 1 is the software loopback: its MAC comes from the
// second interface, and its enterprise (1129) is no vendor of subtree 11, whose number only
// begins with the same digits.
TEST_F(RecordUpdateTest, LoopbackFirstPrinterOfAnotherEnterprise) {
  FleetDevice d = FleetOtherPrinter(14);
  d.object_id = "1.3.6.1.4.1.1129.2.3.220";
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  answers.Answer(1, "");                                                   // ifPhysAddress.1
  answers.Answer(16, std::string(reinterpret_cast<const char*>(d.mac), 6));  // ifPhysAddress.2
  answers.Answer(123, "24");                                               // ifType.1
  DeviceRecord r = RefreshInWorkingList(d, &answers);
  EXPECT_EQ(r.deviceKind, kKindOtherVendor);
  EXPECT_EQ(r.answered, 1);
  EXPECT_EQ(std::memcmp(r.macAddress, d.mac, 6), 0);
  EXPECT_STREQ(r.descriptionText, d.description.c_str());
}

// The memory size answer counts KiB; the record keeps bytes. 4 GiB and more do not fit in
// 32 bits and are stored as no value, never as a smaller size.
TEST_F(RecordUpdateTest, MemorySizeFromKibibytes) {
  const struct {
    const char* answer;
    uint32_t stored;
  } cases[] = {{"65536", 67108864u}, {"1", 1024u}, {"4194303", 4294966272u},
               {"4194304", kNoValue32}, {"8388608", kNoValue32}, {"9000000000", kNoValue32}, {"unknown", kNoValue32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    PollAnswers answers;
    DeviceRecord current = PrinterRecordAnswering(&answers);
    answers.Answer(30, c.answer);
    EXPECT_EQ(UpdateCurrent(&current, &answers), 0);
    EXPECT_EQ(current.memorySize, c.stored);
  }
}

// A counter answered with another type or a number out of its range is unknown, never a
// made-up count: the page counter (5019) and the two signed counters (5130, 5131).
TEST_F(RecordUpdateTest, CountersOfAnotherTypeOrOutOfRangeAreUnknown) {
  const struct {
    const char* answer;
    uint32_t pages;
    int32_t signed_counter;
  } cases[] = {{"10097", 10097u, 10097},
               {"0", 0u, 0},
               {"unknown", kNoValue32, -1},
               {"-2", kNoValue32, -1},
               {"4294967295", kNoValue32, -1},
               {"2147483648", 2147483648u, -1},
               {"99999999999", kNoValue32, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    PollAnswers answers;
    DeviceRecord current = PrinterRecordAnswering(&answers);
    for (int p : {29, 31, 32}) answers.Answer(p, c.answer);
    EXPECT_EQ(UpdateCurrent(&current, &answers), 0);
    EXPECT_EQ(current.itemValue5019, c.pages);
    EXPECT_EQ(current.itemValue5130, c.signed_counter);
    EXPECT_EQ(current.itemValue5131, c.signed_counter);
  }
}

TEST_F(RecordUpdateTest, ModelNameFromDeviceIdTable) {
  const struct {
    const char* value;
    const char* model;
  } cases[] = {
      {"MFG:Acme;CMD:PCL;MODEL:Laser 100;", "Acme Laser 100"},
      {"MDL:X1;", "X1"},
      {"Plain Model Name", "Plain Model Name"},
      {"MFG:Acme;MDL:Laser 100", "old"},  // no closing semicolon: nothing stored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    DeviceRecord current = {};
    FleetDevice d = FleetPrinter(1);
    std::memcpy(current.macAddress, d.mac, 6);
    std::strcpy(current.ipAddress, d.address.c_str());
    std::strcpy(current.modelName, "old");
    PollAnswers answers;
    answers.Answer(1, std::string(reinterpret_cast<const char*>(d.mac), 6));
    answers.Answer(2, d.address);
    answers.NoAnswer(7);
    answers.Answer(7, c.value);
    // Position 7 alone was asked for: the decoded name merges in.
    EXPECT_EQ(UpdateCurrent(&current, &answers), 0);
    EXPECT_STREQ(current.modelName, c.model);
  }
}

// The card's address arrives as an IpAddress (four raw bytes) from the SNMP manager, or as
// dotted text from a debug override: both become the stored text and the access kind that
// read it; anything else leaves the stored address.
TEST_F(RecordUpdateTest, AddressAnswerAsIpAddressBytesOrText) {
  const struct {
    const char* what;
    std::string value;
    const char* stored;
    uint16_t read_access;
  } cases[] = {
      {"IpAddress bytes", IpAddressBytes("127.0.10.9"), "127.0.10.9", 3},
      {"IpAddress bytes of the widest text", IpAddressBytes("127.113.254.250"),
       "127.113.254.250", 3},
      {"IpAddress bytes with zero octets", IpAddressBytes("127.0.0.9"), "127.0.0.9", 3},
      {"dotted text", "127.0.10.9", "127.0.10.9", 3},
      {"three bytes", std::string("\x7f\x00\x0a", 3), "127.0.10.1", 1},
      {"five bytes", std::string("\x7f\x00\x0a\x09\x01", 5), "127.0.10.1", 1},
      {"text of three parts", "127.0.10", "127.0.10.1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FleetDevice d = FleetPrinter(1);
    DeviceRecord current = {};
    std::memcpy(current.macAddress, d.mac, 6);
    std::strcpy(current.ipAddress, "127.0.10.1");
    current.readAccess = 1;
    PollAnswers answers;
    answers.Answer(1, std::string(reinterpret_cast<const char*>(d.mac), 6));
    answers.Answer(2, c.value);
    ASSERT_EQ(update_(255, 1, current.serialNumber, current.macAddress, current.ipAddress,
                      nullptr, answers.set(), 3, &current, nullptr, nullptr, 2, 0), 0);
    EXPECT_STREQ(current.ipAddress, c.stored);
    EXPECT_EQ(current.readAccess, c.read_access);
  }
}

TEST_F(RecordUpdateTest, StatusTextKeepsOnlyTheFirstLine) {
  FleetDevice d = FleetOtherPrinter(4);
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  answers.Answer(5, "Paper jam\nOpen tray 2");
  DeviceRecord r = RefreshInWorkingList(d, &answers);
  EXPECT_STREQ(r.statusText, "Paper jam");
}

TEST_F(RecordUpdateTest, NoAnswerForStatusKeepsTheStoredStatusText) {
  FleetDevice d = FleetOtherPrinter(4);
  DeviceRecord current = {};
  std::memcpy(current.macAddress, d.mac, 6);
  std::strcpy(current.ipAddress, d.address.c_str());
  std::strcpy(current.statusText, "Toner low");
  current.deviceKind = 4;
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  answers.NoAnswer(5);
  ASSERT_EQ(UpdateCurrent(&current, &answers), 0);
  EXPECT_STREQ(current.statusText, "Toner low");
  EXPECT_STREQ(current.nodeName, d.node_name.c_str());
}

TEST_F(RecordUpdateTest, DeviceThatDidNotAnswerKeepsTextsAndNumbers) {
  FleetDevice d = FleetPrinter(1);
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  DeviceRecord first = RefreshInWorkingList(d, &answers);
  PollAnswers silent;
  silent.Request(pairs_, 0);
  ASSERT_EQ(update_(255, 0, first.serialNumber, d.mac, first.ipAddress, nullptr, silent.set(), 1,
                    nullptr, nullptr, nullptr, 2, 0), 0);
  DeviceRecord second = ReadRecords("tmp.dat")[0];
  EXPECT_EQ(second.answered, 0);
  EXPECT_EQ(second.checked, 1);
  EXPECT_STREQ(second.nodeName, first.nodeName);
  EXPECT_EQ(second.statusCode, first.statusCode);
  EXPECT_EQ(second.memorySize, first.memorySize);
}

TEST_F(RecordUpdateTest, LinkLocalAnswerResetsToIdentityAndSingleRecordFormFails) {
  setenv("PELORIN_LOCAL_IPV4", "127.168.0.5", 1);
  FleetDevice d = FleetPrinter(1);
  DeviceRecord current = {};
  std::memcpy(current.macAddress, d.mac, 6);
  std::strcpy(current.ipAddress, "127.168.0.20");
  std::strcpy(current.nodeName, "kept?");
  current.referenceAddress = 0x7FA80014;  // 127.168.0.20
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  answers.Answer(2, "169.254.7.7");
  EXPECT_EQ(UpdateCurrent(&current, &answers), -1);
  EXPECT_STREQ(current.ipAddress, "169.254.7.7");
  EXPECT_STREQ(current.nodeName, "");
  EXPECT_EQ(std::memcmp(current.macAddress, d.mac, 6), 0);
  EXPECT_EQ(current.supplyLevels[0], 0x7FFFFFFF);
  unsetenv("PELORIN_LOCAL_IPV4");
}

TEST_F(RecordUpdateTest, NewSerialNumberTellsTheLogManagerOnceAndEmptySerialKeepsStored) {
  FleetDevice d = FleetPrinter(1);
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  DeviceRecord first = RefreshInWorkingList(d, &answers);
  ASSERT_EQ(first.serialNumber, d.serial);
  char old_id[40], new_id[40], mac_text[13];
  ASSERT_EQ(BuildDeviceId(first.serialNumber, d.mac, first.ipAddress, sizeof old_id, old_id), 0);
  ASSERT_EQ(BuildDeviceId("QPA9999999", d.mac, first.ipAddress, sizeof new_id, new_id), 0);
  std::snprintf(mac_text, sizeof mac_text, "%02x%02x%02x%02x%02x%02x", d.mac[0], d.mac[1],
                d.mac[2], d.mac[3], d.mac[4], d.mac[5]);
  MakeLogDevice(old_id, first.ipAddress, mac_text);
  answers.Answer(0, "QPA9999999");
  ASSERT_EQ(update_(255, 1, first.serialNumber, d.mac, first.ipAddress, nullptr, answers.set(), 1,
                    nullptr, nullptr, nullptr, 2, 0), 0);
  EXPECT_EQ(LogDeviceIds(), std::vector<std::string>{new_id});
  EXPECT_TRUE(LogFileExists(new_id, ".sal"));
  answers.Answer(0, "");
  answers.Answer(0, std::string());
  ASSERT_EQ(update_(255, 1, "QPA9999999", d.mac, first.ipAddress, nullptr, answers.set(), 1,
                    nullptr, nullptr, nullptr, 2, 0), 0);
  EXPECT_STREQ(ReadRecords("tmp.dat")[0].serialNumber, "QPA9999999");
  EXPECT_EQ(LogDeviceIds(), std::vector<std::string>{new_id});  // told once only
}

TEST_F(RecordUpdateTest, AnswersOfAnotherMacAreStoredAsNotAnswering) {
  FleetDevice d = FleetPrinter(1);
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  DeviceRecord first = RefreshInWorkingList(d, &answers);
  FleetDevice other = FleetPrinter(2);
  PollAnswers foreign;
  FillFullRefresh(other, pairs_, &foreign);
  ASSERT_EQ(update_(255, 1, first.serialNumber, d.mac, first.ipAddress, nullptr, foreign.set(), 1,
                    nullptr, nullptr, nullptr, 2, 0), 0);
  DeviceRecord r = ReadRecords("tmp.dat")[0];
  EXPECT_EQ(r.answered, 0);
  EXPECT_EQ(r.serialNumber, d.serial);
}

TEST_F(RecordUpdateTest, DebugFileNoSuchMakesStatusCodeZero) {
  {
    std::ofstream ini(installation_->folder() + "Red3_Debug.ini");
    ini << "[UpdateRecord]\n33=NoSuch\n9=Debug room\n";
  }
  FleetDevice d = FleetOtherPrinter(4);
  DeviceRecord current = {};
  std::memcpy(current.macAddress, d.mac, 6);
  std::strcpy(current.ipAddress, d.address.c_str());
  current.statusCode = 777;
  PollAnswers answers;
  FillFullRefresh(d, pairs_, &answers);
  ASSERT_EQ(UpdateCurrent(&current, &answers, 2, 1), 0);
  EXPECT_EQ(current.statusCode, 0);
  EXPECT_STREQ(current.itemText16, "Debug room");
}

TEST_F(RecordUpdateTest, LightModeNeedsACurrentRecord) {
  PollAnswers answers;
  FleetDevice d = FleetPrinter(1);
  EXPECT_EQ(Fn<Update_Record_fn>("Update_Record")(1, 1, nullptr, d.mac, nullptr, nullptr,
                                                  answers.set()), -1);
}

TEST_F(RecordUpdateTest, RequestListsTable) {
  auto info = Fn<DeviceList_GetDeviceInfo_fn>("DeviceList_GetDeviceInfo");
  const struct {
    int type;
    int32_t count;
    int32_t size;
  } shapes[] = {{0, 144, 255}, {1, 4, 255}, {2, 5, 255}, {4, 6, 256}, {5, 144, 255}, {6, 144, 255}};
  for (const auto& s : shapes) {
    SnmpValueSet header = {};
    ASSERT_EQ(info(s.type, &header, nullptr), 0);
    EXPECT_EQ(header.count, s.count);
    EXPECT_EQ(header.bufferSize, s.size);
  }
  for (int type : {3, 7, 255}) {
    SnmpValueSet header = {};
    EXPECT_EQ(info(type, &header, nullptr), -1);
  }
  uint8_t kinds[144];
  int32_t ids[144];
  ASSERT_EQ(pairs_(5, kinds, ids, nullptr), 0);
  EXPECT_EQ(kinds[121], 0);       // the character-set slot is in the light list
  EXPECT_EQ(ids[123], 552);       // and ifType.1, which says whose MAC is interface 2's
  EXPECT_EQ(kinds[91], 0xFF);     // the character-set flags are not
  EXPECT_EQ(ids[91], -1);
  ASSERT_EQ(pairs_(6, kinds, ids, nullptr), 0);
  EXPECT_EQ(ids[143], 631);
  EXPECT_EQ(kinds[143], 1);
}

}  // namespace
