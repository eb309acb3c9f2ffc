// Adding, refreshing and finding devices through the list indexes: at the list's edges,
// after changes by other processes and programs, and in a caller's copy of the list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

#include "platform/process.h"
#include "roster_fixture.h"

namespace {

const std::string kWorker = std::string(PELORIN_BINARY_DIR) + "/tests/roster_list_worker";

void MacOf(uint32_t n, uint8_t mac[6]) {
  const uint8_t bytes[6] = {0x02, 0x1C, 0xE1, static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  std::memcpy(mac, bytes, 6);
}

std::string AddressOf(uint32_t n) {
  return "127." + std::to_string((n >> 16) & 255) + "." + std::to_string((n >> 8) & 255) + "." +
         std::to_string(n & 255);
}

std::string KeyOf(uint32_t n) {
  DeviceRecord r = {};
  MacOf(n, r.macAddress);
  return MakeDeviceKey(r);
}

DeviceRecord RecordOf(uint32_t n) {
  DeviceRecord r = {};
  r.recordNumber = n;
  r.present = 1;
  r.checked = 1;
  MacOf(n, r.macAddress);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "%s", AddressOf(n).c_str());
  return r;
}

// A list file of the devices first..last written directly, as another program writes one.
void WriteRecords(const std::string& path, uint32_t first, uint32_t last) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<DeviceRecord> block;
  for (uint32_t n = first; n <= last; ++n) {
    block.push_back(RecordOf(n));
    if (block.size() == 512 || n == last) {
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size() * sizeof(DeviceRecord)));
      block.clear();
    }
  }
}

class ListIndexTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    ASSERT_EQ(Open(), 0);
    handle_ = nullptr;
    ASSERT_TRUE(Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject")(&handle_));
  }
  void TearDown() override {
    if (handle_ != nullptr) Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle_);
    RosterTest::TearDown();
  }

  int AddDevice(uint32_t n, const std::string& address) {
    uint8_t mac[6];
    MacOf(n, mac);
    return Add(mac, address.c_str(), 0);
  }
  int AddDevice(uint32_t n) { return AddDevice(n, AddressOf(n)); }

  // The device's record in the working list (lookup by key, without the lock).
  bool InWorkingList(uint32_t n, DeviceRecord* out) {
    return Fn<DeviceList_GetDeviceStatus_fn>("DeviceList_GetDeviceStatus")(
               KeyOf(n).c_str(), out, nullptr, handle_) == 0;
  }
  bool InCommittedList(uint32_t n, DeviceRecord* out) {
    return Fn<DeviceList_GetDeviceStatus2_fn>("DeviceList_GetDeviceStatus2NoLogCheck")(
               KeyOf(n).c_str(), out, nullptr, handle_) == 0;
  }
  // The MAC's last byte of the committed device at that address; -1 when none is there.
  int AtAddress(const std::string& address) {
    uint8_t mac[6] = {};
    uint8_t found = 0;
    int result = Fn<Get_DeviceAddressFromIpAddress_fn>("Get_DeviceAddressFromIpAddress")(
        address.c_str(), nullptr, mac, nullptr, nullptr, &found, nullptr, nullptr, nullptr);
    return result == 0 ? mac[5] : -1;
  }
  uint32_t NumberAt(int32_t record_number) {
    uint8_t mac[6] = {};
    if (Fn<Get_DeviceAddress_fn>("Get_DeviceAddress")(record_number, nullptr, mac, nullptr,
                                                      nullptr, nullptr) != 0) {
      return 0;
    }
    return static_cast<uint32_t>(mac[3] << 16 | mac[4] << 8 | mac[5]);
  }

  DeviceListHandle handle_ = nullptr;
};

TEST_F(ListIndexTest, AddRefreshAndFindTable) {
  const struct {
    const char* what;
    uint32_t device;
    const char* address;  // null: the device's own
    int added;            // Add_DeviceRecord's answer
    size_t records;       // records of "tmp.dat" afterwards
  } steps[] = {
      {"first device of an empty list", 1, nullptr, 0, 1},
      {"second device", 2, nullptr, 0, 2},
      {"third device", 3, nullptr, 0, 3},
      {"known MAC, same address", 2, nullptr, 1, 3},
      {"known MAC seen again with a new address", 2, "127.9.9.9", 1, 3},
      {"fourth device", 4, nullptr, 0, 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    std::string address = step.address != nullptr ? step.address : AddressOf(step.device);
    EXPECT_EQ(AddDevice(step.device, address), step.added);
    EXPECT_EQ(ReadRecords("tmp.dat").size(), step.records);
    DeviceRecord found;
    ASSERT_TRUE(InWorkingList(step.device, &found));
    EXPECT_EQ(std::string(found.ipAddress), address);
  }
  // Record numbers follow the order of the adds; the refreshed device kept its place.
  for (uint32_t n = 1; n <= 4; ++n) EXPECT_EQ(NumberAt(static_cast<int32_t>(n)), n);
  EXPECT_EQ(NumberAt(5), 0u);
  ASSERT_EQ(Commit(), 0);
  DeviceRecord found;
  EXPECT_TRUE(InCommittedList(4, &found));
  EXPECT_EQ(AtAddress("127.9.9.9"), 2);
  EXPECT_EQ(AtAddress(AddressOf(2)), -1);  // the old address is nobody's any more
  EXPECT_EQ(AtAddress(AddressOf(3)), 3);
}

TEST_F(ListIndexTest, RemovedDeviceIsStillTheRecordOfItsMacUntilTheCommit) {
  ASSERT_EQ(AddDevice(1), 0);
  ASSERT_EQ(AddDevice(2), 0);
  ASSERT_EQ(Fn<Remove_DeviceRecord_fn>("Remove_DeviceRecord")(KeyOf(1).c_str()), 0);
  EXPECT_EQ(AddDevice(1), 1);  // the removed record is refreshed, not a second one added
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 2u);
  ASSERT_EQ(Commit(), 0);
  DeviceRecord found;
  EXPECT_FALSE(InCommittedList(1, &found));
  EXPECT_TRUE(InCommittedList(2, &found));
  // After the commit the working list is "list.dat" again: the device can come back.
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(AddDevice(1), 0);
  EXPECT_TRUE(InWorkingList(1, &found));
}

TEST_F(ListIndexTest, DeviceAddedByAnotherProcessBetweenTwoAddsIsKnown) {
  ASSERT_EQ(AddDevice(1), 0);
  // The worker adds 02:1C:E2:00:03:E9 (and commits) while this process holds its index.
  plat::ProcessHandle worker;
  ASSERT_EQ(plat::StartProcess({kWorker, "add", "1001", "1"}, &worker), 0);
  int code = -1;
  ASSERT_EQ(plat::WaitProcess(&worker, 60000, &code), 0);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(AddDevice(2), 0);
  const uint8_t others[6] = {0x02, 0x1C, 0xE2, 0x00, 0x03, 0xE9};
  EXPECT_EQ(Add(others, "127.1.3.233", 0), 1);  // refreshed: the index followed the worker
  auto records = ReadRecords("tmp.dat");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].recordNumber, 3u);
  ASSERT_EQ(Commit(), 0);
  EXPECT_EQ(ReadRecords("list.dat").size(), 3u);
}

TEST_F(ListIndexTest, WorkingListChangedByAnotherProgramIsReadAnew) {
  ASSERT_EQ(AddDevice(1), 0);
  ASSERT_EQ(AddDevice(2), 0);
  // Replaced as a status check writes it back: devices 2 and 3, device 1 gone.
  WriteRecords(UserFile("tmp.new"), 2, 3);
  ASSERT_EQ(std::rename(UserFile("tmp.new").c_str(), UserFile("tmp.dat").c_str()), 0);
  EXPECT_EQ(AddDevice(3), 1);
  EXPECT_EQ(AddDevice(1), 0);
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 3u);
  // Rewritten in place at once, keeping its length: device 3's record becomes device 9's.
  int fd = open(UserFile("tmp.dat").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  DeviceRecord nine = RecordOf(9);
  nine.recordNumber = 2;
  ASSERT_EQ(pwrite(fd, &nine, sizeof nine, sizeof nine), static_cast<ssize_t>(sizeof nine));
  close(fd);
  DeviceRecord found;
  EXPECT_TRUE(InWorkingList(9, &found));
  EXPECT_EQ(AddDevice(9), 1);
  EXPECT_EQ(AddDevice(3), 0);
  EXPECT_TRUE(InWorkingList(3, &found));
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 4u);
}

TEST_F(ListIndexTest, CommittedListChangedByAnotherProgramIsReadAnew) {
  for (uint32_t n = 1; n <= 3; ++n) ASSERT_EQ(AddDevice(n), 0);
  ASSERT_EQ(Commit(), 0);
  DeviceRecord found;
  ASSERT_TRUE(InCommittedList(2, &found));
  // The same length, written in place right after the lookup.
  WriteRecords(UserFile("list.dat"), 4, 6);
  // New devices first: a view that trusted itself would not know them at all.
  EXPECT_TRUE(InCommittedList(5, &found));
  EXPECT_EQ(AtAddress(AddressOf(6)), 6);
  EXPECT_FALSE(InCommittedList(2, &found));
  // The checked devices in display order are the new ones.
  auto by_index = Fn<DeviceList_GetCheckedDeviceStatusByIndex_fn>(
      "DeviceList_GetCheckedDeviceStatusByIndex");
  std::set<int> shown;
  for (int32_t i = 1; i <= 3; ++i) {
    DeviceRecord record;
    ASSERT_EQ(by_index(i, &record, handle_), 0);
    shown.insert(record.macAddress[5]);
  }
  EXPECT_EQ(shown, (std::set<int>{4, 5, 6}));
  DeviceRecord fourth;
  EXPECT_EQ(by_index(4, &fourth, handle_), -1);
}

TEST_F(ListIndexTest, CallersCopyMayChangeBetweenUpdates) {
  auto update = Fn<Update_RecordEx_fn>("Update_RecordEx");
  std::vector<DeviceRecord> copy = {RecordOf(1), RecordOf(2), RecordOf(3)};
  int32_t count = 3;
  auto refresh = [&](uint32_t n, const char* node_name) {
    PollAnswers answers;
    DeviceRecord r = RecordOf(n);
    answers.Answer(1, std::string(reinterpret_cast<const char*>(r.macAddress), 6));
    answers.Answer(2, r.ipAddress);
    answers.Answer(3, node_name);
    return update(255, 1, nullptr, r.macAddress, r.ipAddress, nullptr, answers.set(), 1, &r,
                  copy.data(), &count, 2, 0);
  };
  ASSERT_EQ(refresh(2, "two"), 0);
  EXPECT_STREQ(copy[1].nodeName, "two");
  // The caller reorders its copy: device 2 now lies first.
  std::swap(copy[0], copy[1]);
  ASSERT_EQ(refresh(2, "two again"), 0);
  EXPECT_STREQ(copy[0].nodeName, "two again");
  EXPECT_STREQ(copy[1].nodeName, "");
  // The caller puts another device in place of device 3.
  copy[2] = RecordOf(7);
  ASSERT_EQ(refresh(7, "seven"), 0);
  EXPECT_STREQ(copy[2].nodeName, "seven");
  ASSERT_EQ(refresh(3, "gone"), 0);  // no record of that MAC: nothing changes
  for (const DeviceRecord& r : copy) EXPECT_STRNE(r.nodeName, "gone");
}

TEST_F(ListIndexTest, ExportsAtOnceNeverMixTheirRows) {
  for (uint32_t n = 1; n <= 200; ++n) ASSERT_EQ(AddDevice(n), 0);
  ASSERT_EQ(Commit(), 0);
  auto csv = Fn<Make_CSVListFile_fn>("Make_CSVListFile");
  std::vector<std::thread> exports;
  std::vector<int> results(4, -2);
  for (int i = 0; i < 4; ++i) exports.emplace_back([&, i] { results[i] = csv(0, 0); });
  for (std::thread& t : exports) t.join();
  for (int result : results) EXPECT_EQ(result, 0);
  std::ifstream in(UserFile("list.csv"));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 201u);  // one header and one row per device, whatever the order
  std::set<std::string> rows(lines.begin() + 1, lines.end());
  EXPECT_EQ(rows.size(), 200u);
}

// The list at its limit: 65,533 devices listed, the 65,534th added and committed, found by
// key and by address; one more makes the commit fail and leaves "list.dat" as it was.
TEST_F(ListIndexTest, TheLastDeviceAListCanHold) {
  WriteRecords(UserFile("tmp.dat"), 1, 65533);
  ASSERT_EQ(AddDevice(65534), 0);
  DeviceRecord found;
  ASSERT_TRUE(InWorkingList(65534, &found));
  EXPECT_EQ(found.recordNumber, 65534u);
  ASSERT_EQ(Commit(), 0);
  EXPECT_TRUE(InCommittedList(65534, &found));
  EXPECT_TRUE(InCommittedList(1, &found));
  EXPECT_EQ(AtAddress(AddressOf(65534)), 65534 & 255);
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(AddDevice(65535), 0);
  EXPECT_EQ(Commit(), -1);
  EXPECT_FALSE(InCommittedList(65535, &found));
  struct stat info;
  ASSERT_EQ(stat(UserFile("list.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 65534 * static_cast<off_t>(sizeof(DeviceRecord)));
}

}  // namespace
