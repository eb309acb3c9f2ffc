// Several real processes on one device list: writers and readers with the two lock forms,
// and the removal of the working list by the last process that unloads the library.
#include <unistd.h>

#include <fstream>
#include <set>

#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/files.h"
#include "platform/process.h"
#include "roster_fixture.h"

namespace {

const std::string kWorker = std::string(PELORIN_BINARY_DIR) + "/tests/roster_list_worker";

class ProcessesTest : public RosterTest {
 protected:
  plat::ProcessHandle Start(std::vector<std::string> args) {
    args.insert(args.begin(), kWorker);
    plat::ProcessHandle process;
    EXPECT_EQ(plat::StartProcess(args, &process), 0);
    return process;
  }
  int Wait(plat::ProcessHandle* process) {
    int code = -99;
    EXPECT_EQ(plat::WaitProcess(process, 120000, &code), 0);
    return code;
  }
};

TEST_F(ProcessesTest, TwoWritersAndTwoReadersLoseNoRecord) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  auto writer_a = Start({"add", "1", "60"});
  auto writer_b = Start({"add", "1001", "60"});
  auto reader_a = Start({"read", "200"});
  auto reader_b = Start({"read", "200"});
  EXPECT_EQ(Wait(&writer_a), 0);
  EXPECT_EQ(Wait(&writer_b), 0);
  EXPECT_EQ(Wait(&reader_a), 0);
  EXPECT_EQ(Wait(&reader_b), 0);
  auto list = ReadRecords("list.dat");
  ASSERT_EQ(list.size(), 120u);
  std::set<int> numbers;
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].recordNumber, i + 1);
    numbers.insert(list[i].macAddress[4] << 8 | list[i].macAddress[5]);
  }
  EXPECT_EQ(numbers.size(), 120u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 1060);
}

TEST_F(ProcessesTest, OneProcessAddsWhileAnotherFindsEveryDevice) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  auto finder = Start({"find", "1", "150"});
  auto adder = Start({"add", "1", "150"});
  EXPECT_EQ(Wait(&adder), 0);
  EXPECT_EQ(Wait(&finder), 0);
  EXPECT_EQ(ReadRecords("list.dat").size(), 150u);
}

// A refresh whose rewrite of the record fails reports the failed write, not success.
TEST_F(ProcessesTest, RefreshWhoseWriteFailsReportsIt) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  auto writer = Start({"add", "7", "1"});
  ASSERT_EQ(Wait(&writer), 0);
  ::setenv("LD_PRELOAD", ROSTER_FAIL_FLUSH_PRELOAD, 1);
  auto refresher = Start({"refresh", "7"});
  ::unsetenv("LD_PRELOAD");
  EXPECT_EQ(Wait(&refresher), 100 - 4);  // Add_DeviceRecord answered -4, not 1
}

TEST_F(ProcessesTest, LastProcessToUnloadRemovesWorkingList) {
  // This test process unloads its own copy first so that the worker is the only user.
  plat::FreeLibraryModule(library_);
  library_ = nullptr;
  auto writer = Start({"add", "1", "1"});
  ASSERT_EQ(Wait(&writer), 0);
  EXPECT_FALSE(plat::FileExists(UserFile("tmp.dat")));
  EXPECT_TRUE(plat::FileExists(UserFile("list.dat")));
  library_ = plat::LoadLibraryByName("rosterlib");
  ASSERT_EQ(Open(), 0);  // rebuilt from list.dat
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 1u);
}

TEST_F(ProcessesTest, WorkingListStaysWhileAnotherProcessHasTheLibraryOrTheLock) {
  plat::FreeLibraryModule(library_);
  library_ = nullptr;
  std::string flag = installation_->folder() + "hold.flag";
  std::ofstream(flag) << "1";
  auto holder = Start({"hold", flag});
  usleep(300000);
  auto writer = Start({"add", "1", "1"});
  ASSERT_EQ(Wait(&writer), 0);
  EXPECT_TRUE(plat::FileExists(UserFile("tmp.dat")));  // the holder still has it loaded
  // Now the list lock is held (by this process, without the library) while the holder
  // unloads: the working list must stay.
  LockHandle reader = Wait_GlobalMutex(names::kListFileLock);
  ASSERT_NE(reader, nullptr);
  std::remove(flag.c_str());
  EXPECT_EQ(Wait(&holder), 0);
  EXPECT_TRUE(plat::FileExists(UserFile("tmp.dat")));
  Release_GlobalMutex(&reader);
}

// A search keeps the list lock from one add to the next. Every other writer and reader gets
// its turn all the same while the search goes on: this process's own adds and commits, a
// program that takes the writer lock itself, and a reader. The search only ends (with 0)
// when it is told to, so it was still adding when they got in.
TEST_F(ProcessesTest, ASearchInAnotherProcessLetsEveryOtherWriterAndReaderIn) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  const std::string flag = installation_->folder() + "search.flag";
  std::ofstream(flag) << "1";
  auto searcher = Start({"search", "1", "200", flag});
  // Under way: the search has added its devices once.
  for (int i = 0; i < 3000 && ReadRecords("tmp.dat").size() < 200; ++i) usleep(10000);
  ASSERT_GE(ReadRecords("tmp.dat").size(), 200u);

  auto add = Fn<Add_DeviceRecord_fn>("Add_DeviceRecord");
  for (int n = 0; n < 10; ++n) {
    const uint8_t mac[6] = {0x02, 0x1C, 0xE2, 0x7F, 0x00, static_cast<uint8_t>(n)};
    const std::string ip = "127.2.0." + std::to_string(n + 1);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(add(1, mac, ip.c_str(), nullptr, 0, 0), 0);
    ASSERT_EQ(Commit(), 0);
  }
  LockHandle writer = Lock_GlobalMutex(names::kListFileLock);
  ASSERT_NE(writer, nullptr);
  Release_GlobalMutex(&writer);
  LockHandle reader = Wait_GlobalMutex(names::kListFileLock);
  ASSERT_NE(reader, nullptr);
  Release_GlobalMutex(&reader);

  std::remove(flag.c_str());
  EXPECT_EQ(Wait(&searcher), 0);
  EXPECT_EQ(ReadRecords("list.dat").size(), 210u);
}

// An add that nothing follows gives its lock back by itself: a process that added a device
// and then calls nothing of the library holds no lock after a moment (one attempt at a
// time, as the last process to unload the library tries it).
TEST_F(ProcessesTest, AnAddThatNothingFollowsLeavesTheLockFree) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  const std::string flag = installation_->folder() + "idle.flag";
  std::ofstream(flag) << "1";
  auto adder = Start({"addidle", "5", flag});
  for (int i = 0; i < 3000 && plat::FileExists(flag); ++i) usleep(10000);
  ASSERT_FALSE(plat::FileExists(flag)) << "the add did not end";

  bool taken = false;
  for (int i = 0; i < 3000 && !taken; ++i) {
    LockHandle attempt = nullptr;
    bool busy = false;
    ASSERT_EQ(Create_GlobalMutex(&attempt, names::kListFileLock, &busy), 0);
    taken = attempt != nullptr;
    if (taken) Release_GlobalMutex(&attempt);
    if (!taken) usleep(10000);
  }
  EXPECT_TRUE(taken) << "the adder still holds the list lock while it calls nothing";
  std::ofstream(flag) << "1";
  EXPECT_EQ(Wait(&adder), 0);
}

// A process killed at any file-changing call of a commit leaves a list that every reader
// shows whole: "list.dat" old or new, its records numbered 1..n, an index that shows each
// of them once, and a list the next process can open, change and commit.
TEST_F(ProcessesTest, ACommitKilledAtAnyFileChangeLeavesAWholeList) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  auto first = Start({"add", "1", "3"});
  ASSERT_EQ(Wait(&first), 0);
  auto count = Fn<Get_NumOfDevices_fn>("Get_NumOfDevices");
  auto create = Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject");
  auto key_lookup = Fn<DeviceList_GetDeviceStatus2_fn>("DeviceList_GetDeviceStatus2NoLogCheck");
  DeviceListHandle handle = nullptr;
  ASSERT_NE(create(&handle), 0);
  size_t devices = 3;
  std::set<int> committed_macs;
  int device = 100;
  bool completed = false;
  for (int calls = 1; calls < 400 && !completed; ++calls, ++device) {
    SCOPED_TRACE("killed at file change " + std::to_string(calls));
    ::setenv("LD_PRELOAD", ROSTER_KILL_PRELOAD, 1);
    auto worker = Start({"killcommit", std::to_string(calls), std::to_string(device)});
    ::unsetenv("LD_PRELOAD");
    completed = Wait(&worker) == 0;

    // Every reader sees the old list or the new one, whole: no committed device is lost
    // (the new list also holds the devices of earlier killed commits, which stayed in the
    // working list), and no device is there that was never added.
    const auto list = ReadRecords("list.dat");
    ASSERT_GE(list.size(), devices);
    ASSERT_LE(list.size(), size_t(3 + calls));
    std::set<int> macs;
    for (const DeviceRecord& r : list) macs.insert(r.macAddress[4] * 256 + r.macAddress[5]);
    EXPECT_EQ(macs.size(), list.size());
    for (int committed : committed_macs) EXPECT_EQ(macs.count(committed), 1u) << committed;
    committed_macs = macs;
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].recordNumber, i + 1);
    int32_t counted = 0;
    ASSERT_EQ(count(&counted), 0);
    EXPECT_EQ(size_t(counted), list.size());
    for (const DeviceRecord& record : list) {
      char key[kDeviceKeyLength + 1];
      BuildDeviceKey("", record.macAddress, key);
      DeviceRecord found;
      EXPECT_EQ(key_lookup(key, &found, nullptr, handle), 0) << key;
    }
    // Readers in index order (the console's view) show each record once.
    ASSERT_EQ(Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0), 0);
    std::ifstream csv(UserFile("list.csv"));
    std::string line;
    int rows = -1;  // the header
    while (std::getline(csv, line)) ++rows;
    EXPECT_EQ(size_t(rows), list.size());
    std::vector<uint32_t> index = ReadIndex();
    std::vector<bool> seen(list.size(), false);
    // Repaired by the readers above when the kill left an index of the old list.
    DeviceRecord checked;
    Fn<DeviceList_GetCheckedDeviceStatusByIndex_fn>("DeviceList_GetCheckedDeviceStatusByIndex")(
        1, &checked, handle);
    std::vector<DeviceRecord> all(list.size() + 1);
    int32_t room = int32_t(all.size());
    Fn<DeviceList_GetCheckedDeviceStatusALL_fn>("DeviceList_GetCheckedDeviceStatusALL")(
        all.data(), &room, handle);
    index = ReadIndex();
    ASSERT_EQ(index.size(), list.size());
    for (uint32_t position : index) {
      ASSERT_LT(position, list.size());
      EXPECT_FALSE(seen[position]);
      seen[position] = true;
    }
    devices = list.size();
  }
  EXPECT_TRUE(completed) << "the commit never completed";
  Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle);
  // The list stays usable: one more device goes in.
  auto last = Start({"add", "50", "1"});
  EXPECT_EQ(Wait(&last), 0);
  EXPECT_EQ(ReadRecords("list.dat").size(), devices + 1);
}

// A search killed at any file-changing step of its adds or of the commit after them (before
// the step, or half-way through a write: a record cut short), then run again to its end,
// leaves every device listed once: the old ones and the new ones, no more, all of them sound
// and numbered 1..n. Once with this process keeping the library's shared state alive, once
// with the killed process its last user (the next one starts from the files alone).
TEST_F(ProcessesTest, ASearchKilledAtAnyStepAndRunAgainListsEveryDeviceOnce) {
  constexpr int kOld = 3, kNew = 4;
  std::set<int> expected;
  for (int n = 1; n <= kOld; ++n) expected.insert(n);
  for (int n = 101; n < 101 + kNew; ++n) expected.insert(n);
  const struct {
    bool shared_state_kept;
    bool halfway;
  } kinds[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto [shared_state_kept, halfway] : kinds) {
    SCOPED_TRACE(shared_state_kept ? "shared state kept" : "shared state gone with the kill");
    SCOPED_TRACE(halfway ? "killed half-way through a write" : "killed before a step");
    for (const char* name : {"list.dat", "tmp.dat", "index.dat"}) std::remove(UserFile(name).c_str());
    auto old_devices = Start({"addall", "1", std::to_string(kOld), "0"});
    ASSERT_EQ(Wait(&old_devices), 0);
    if (!shared_state_kept && library_ != nullptr) {
      plat::FreeLibraryModule(library_);
      library_ = nullptr;
    }
    bool completed = false;
    for (int calls = 1; calls < 300 && !completed; ++calls) {
      SCOPED_TRACE("killed at file change " + std::to_string(calls));
      ::setenv("LD_PRELOAD", ROSTER_KILL_PRELOAD, 1);
      if (halfway) ::setenv("PELORIN_TEST_KILL_HALFWAY", "1", 1);
      auto killed = Start({"addall", "101", std::to_string(kNew), std::to_string(calls)});
      ::unsetenv("LD_PRELOAD");
      ::unsetenv("PELORIN_TEST_KILL_HALFWAY");
      completed = Wait(&killed) == 0;
      auto again = Start({"addall", "101", std::to_string(kNew), "0"});
      ASSERT_EQ(Wait(&again), 0);
      const auto list = ReadRecords("list.dat");
      ASSERT_EQ(list.size(), expected.size());
      std::set<int> macs;
      for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(IsSoundDeviceRecord(list[i]));
        EXPECT_EQ(list[i].recordNumber, i + 1);
        macs.insert(list[i].macAddress[4] * 256 + list[i].macAddress[5]);
      }
      ASSERT_EQ(macs, expected);
    }
    EXPECT_TRUE(completed) << "the search never completed";
  }
}

}  // namespace
