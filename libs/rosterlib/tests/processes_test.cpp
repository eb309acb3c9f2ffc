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

}  // namespace
