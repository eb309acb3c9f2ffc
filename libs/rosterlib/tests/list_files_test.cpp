// Opening and committing the device list: renumbering, removed records, index order.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/files.h"
#include "roster_fixture.h"

namespace {

uint8_t kMacA[6] = {0x02, 0x1C, 0xE0, 0, 0, 1};
uint8_t kMacB[6] = {0x02, 0x1C, 0xE0, 0, 0, 2};
uint8_t kMacC[6] = {0x02, 0x1C, 0xE0, 0, 0, 3};

class ListFilesTest : public RosterTest {};

TEST_F(ListFilesTest, CommitOfEmptyWorkingListGivesEmptyListAndIndex) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  struct stat info;
  ASSERT_EQ(stat(UserFile("list.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
  ASSERT_EQ(stat(UserFile("index.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(ListFilesTest, RemovingOneDeviceRenumbersTheRestAndRewritesWorkingList) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Add(kMacA, "127.0.0.1"), 0);
  ASSERT_EQ(Add(kMacB, "127.0.0.2"), 0);
  ASSERT_EQ(Add(kMacC, "127.0.0.3"), 0);
  ASSERT_EQ(Commit(), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(Fn<Remove_DeviceRecord_fn>("Remove_DeviceRecord")("0000000000000000"
                                                              "21ce0000001"), 0);
  ASSERT_EQ(Commit(), 0);
  auto list = ReadRecords("list.dat");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].recordNumber, 1u);
  EXPECT_EQ(list[0].macAddress[5], 2);
  EXPECT_EQ(list[1].recordNumber, 2u);
  auto working = ReadRecords("tmp.dat");
  ASSERT_EQ(working.size(), 2u);  // copied from list.dat because a record was dropped
  EXPECT_EQ(std::memcmp(&working[0], &list[0], sizeof list[0]), 0);
}

TEST_F(ListFilesTest, CommitWithoutRemovalsLeavesWorkingListAsItIs) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Add(kMacA, "127.0.0.1"), 0);
  auto before = ReadRecords("tmp.dat");
  ASSERT_EQ(Commit(), 0);
  auto after = ReadRecords("tmp.dat");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(std::memcmp(&before[0], &after[0], sizeof before[0]), 0);
  EXPECT_EQ(ReadRecords("list.dat").size(), 1u);
}

TEST_F(ListFilesTest, ListLeftInInstallationFolderIsMovedInByFirstOpen) {
  DeviceRecord record = {};
  record.recordNumber = 1;
  record.present = 1;
  std::memcpy(record.macAddress, kMacA, 6);
  {
    std::ofstream out(installation_->folder() + "list.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
  ASSERT_EQ(Open(), 0);
  EXPECT_FALSE(plat::FileExists(installation_->folder() + "list.dat"));
  EXPECT_EQ(ReadRecords("list.dat").size(), 1u);
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 1u);
}

// A damaged "list.dat" is refused by the open that would make it the working list: nothing
// can poll or commit it.
struct DamagedList {
  const char* name;
  std::function<std::string(DeviceRecord)> bytes;  // what follows one sound record
};

void PrintTo(const DamagedList& list, std::ostream* out) { *out << list.name; }

class DamagedListTest : public RosterTest, public ::testing::WithParamInterface<DamagedList> {};

DeviceRecord SoundRecord() {
  DeviceRecord sound = {};
  sound.recordNumber = 1;
  sound.present = 1;
  sound.deviceKind = kKindMaker;
  std::memcpy(sound.macAddress, kMacA, 6);
  std::strcpy(sound.modelName, "QP-2040dn");
  return sound;
}

std::string Bytes(const DeviceRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST_P(DamagedListTest, OpenRefusesIt) {
  ::mkdir(installation_->UserFolder().c_str(), 0700);
  std::ofstream(UserFile("list.dat"), std::ios::binary | std::ios::trunc)
      << Bytes(SoundRecord()) << GetParam().bytes(SoundRecord());
  uint8_t opened = 9;
  EXPECT_EQ(Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened), -1);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(plat::FileExists(UserFile("tmp.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DamagedListTest,
    ::testing::Values(
        DamagedList{"RecordCutShort",
                    [](DeviceRecord r) { return Bytes(r).substr(0, sizeof r - 100); }},
        DamagedList{"TextWithoutItsEnd",
                    [](DeviceRecord r) {
                      std::memset(r.modelName, 'x', sizeof r.modelName);
                      return Bytes(r);
                    }},
        DamagedList{"DeviceKindOutOfRange",
                    [](DeviceRecord r) {
                      r.deviceKind = 9;
                      return Bytes(r);
                    }}),
    [](const ::testing::TestParamInfo<DamagedList>& info) { return std::string(info.param.name); });

// The same sound record alone is opened as the working list.
TEST_F(ListFilesTest, SoundCommittedListIsOpened) {
  ::mkdir(installation_->UserFolder().c_str(), 0700);
  std::ofstream(UserFile("list.dat"), std::ios::binary | std::ios::trunc) << Bytes(SoundRecord());
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 1u);
}

TEST_F(ListFilesTest, OpenAfterCommitUsesTheWorkingListWithoutRebuilding) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Add(kMacA, "127.0.0.1"), 0);
  ASSERT_EQ(Commit(), 0);
  uint64_t before = 0;
  ASSERT_TRUE(plat::GetFileWriteTime(UserFile("tmp.dat"), &before));
  ASSERT_EQ(Open(), 0);
  uint64_t after = 0;
  ASSERT_TRUE(plat::GetFileWriteTime(UserFile("tmp.dat"), &after));
  EXPECT_EQ(before, after);
}

TEST_F(ListFilesTest, SortByAddressPutsUnconfiguredAndAddresslessDevicesLast) {
  // Column 3 of the column item table is the IPv4 address.
  ASSERT_EQ(Open(), 0);
  const struct {
    uint8_t last;
    const char* ip;
    int kind;
  } devices[] = {{1, "", 1},           {2, "127.168.0.1", 1}, {3, "169.254.3.4", 1},
                 {4, "127.0.0.10", 1},  {5, "192.0.0.192", 1}, {6, "127.0.0.2", 1}};
  for (const auto& d : devices) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, d.last};
    ASSERT_EQ(Fn<Add_DeviceRecord_fn>("Add_DeviceRecord")(d.kind, mac, d.ip, nullptr,
                                                          0x0A000005, 0), 0);
  }
  ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3), 0);
  auto list = ReadRecords("list.dat");
  auto index = ReadIndex();
  ASSERT_EQ(index.size(), 6u);
  std::vector<int> order;
  for (uint32_t position : index) order.push_back(list[position].macAddress[5]);
  EXPECT_EQ(order, (std::vector<int>{6, 4, 2, 5, 3, 1}));
}

TEST_F(ListFilesTest, SortByStatusPutsDevicesThatDidNotAnswerLast) {
  ASSERT_EQ(Open(), 0);
  for (uint8_t last : {1, 2, 3}) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, last};
    ASSERT_EQ(Add(mac, "127.0.0.1"), 0);
  }
  auto set_status = Fn<Set_DeviceParameter_fn>("Set_DeviceParameter");
  EXPECT_EQ(set_status("000000000000000021ce0000002", 0, 5007, "Alpha"), 0);
  EXPECT_EQ(set_status("000000000000000021ce0000003", 0, 5007, "Beta"), 0);
  // Only device 3 answered: mark it by hand through the working list.
  auto working = ReadRecords("tmp.dat");
  ASSERT_EQ(working.size(), 3u);
  working[1].answered = 0;
  working[2].answered = 1;
  working[0].answered = 1;
  {
    std::ofstream out(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(working.data()), working.size() * sizeof working[0]);
  }
  ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(2), 0);
  auto list = ReadRecords("list.dat");
  auto index = ReadIndex();
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(list[index[2]].macAddress[5], 2);  // did not answer: last
  EXPECT_EQ(list[index[0]].macAddress[5], 1);  // empty status text first
}

// An index left by a commit that was killed before it replaced "index.dat" (or written by
// another program) belongs to another list: readers in index order never trust it, they
// sort anew, show every device once, and put a fitting index in its place.
TEST_F(ListFilesTest, AnIndexThatDoesNotFitTheListIsRebuiltByReaders) {
  ASSERT_EQ(Open(), 0);
  const struct {
    uint8_t last;
    const char* ip;
  } devices[] = {{1, "127.0.0.30"}, {2, "127.0.0.4"}, {3, "127.0.0.200"}, {4, "127.0.0.1"}};
  for (const auto& d : devices) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, d.last};
    ASSERT_EQ(Add(mac, d.ip), 0);
  }
  auto working = ReadRecords("tmp.dat");
  for (DeviceRecord& r : working) r.checked = 1;
  {
    std::ofstream out(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(working.data()), working.size() * sizeof working[0]);
  }
  ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3), 0);  // by address
  const std::vector<uint32_t> sorted = ReadIndex();
  ASSERT_EQ(sorted, (std::vector<uint32_t>{3, 1, 0, 2}));
  const std::vector<int> shown_order = {4, 2, 1, 3};

  const struct {
    const char* what;
    std::vector<uint32_t> index;
  } damages[] = {
      {"empty", {}},
      {"the index of a shorter list", {1, 0, 2}},
      {"an entry past the list", {3, 1, 0, 7}},
      {"one record twice", {3, 1, 1, 2}},
      {"the index of a longer list", {3, 1, 0, 2, 4}},
  };
  auto handle_create = Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject");
  auto all = Fn<DeviceList_GetCheckedDeviceStatusALL_fn>("DeviceList_GetCheckedDeviceStatusALL");
  auto by_index = Fn<DeviceList_GetCheckedDeviceStatusByIndex_fn>("DeviceList_GetCheckedDeviceStatusByIndex");
  DeviceListHandle handle = nullptr;
  ASSERT_NE(handle_create(&handle), 0);
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    {
      std::ofstream out(UserFile("index.dat"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(d.index.data()), d.index.size() * 4);
    }
    std::vector<int> seen;
    for (int32_t n = 1; n <= 5; ++n) {
      DeviceRecord record;
      if (by_index(n, &record, handle) == 0) seen.push_back(record.macAddress[5]);
    }
    EXPECT_EQ(seen, shown_order);
    std::vector<DeviceRecord> records(8);
    int32_t count = 8;
    ASSERT_EQ(all(records.data(), &count, handle), 0);
    seen.clear();
    for (int32_t i = 0; i < count; ++i) seen.push_back(records[i].macAddress[5]);
    EXPECT_EQ(seen, shown_order);
    EXPECT_EQ(ReadIndex(), sorted);  // repaired in place
  }
  Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle);
}

}  // namespace
