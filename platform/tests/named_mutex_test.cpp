// Named existence locks: within one process and across real processes.
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

using plat::CloseMutex;
using plat::CreateNamedMutex;
using plat::MutexHandle;
using plat_test::InstallationTest;
using plat_test::MonotonicNs;
using plat_test::ReadText;
using plat_test::WaitForFile;

class NamedMutexTest : public InstallationTest {};

// The reader form: open or create not owned, wait for ownership, give it back, keep the handle.
MutexHandle* WaitGlobal(const char* name) {
  bool existed = false;
  MutexHandle* h = CreateNamedMutex(name, false, &existed);
  if (h == nullptr) return nullptr;
  EXPECT_TRUE(plat::WaitMutex(h, -1));
  plat::ReleaseMutexOwnership(h);
  return h;
}

TEST_F(NamedMutexTest, BadNamesFailAndCreateNothing) {
  bool existed = true;
  EXPECT_EQ(nullptr, CreateNamedMutex(nullptr, false, &existed));
  EXPECT_FALSE(existed);
  EXPECT_EQ(nullptr, CreateNamedMutex("", false, &existed));
  EXPECT_EQ(nullptr, CreateNamedMutex("Global\\", false, &existed));
  std::string too_long(260, 'x');
  EXPECT_EQ(nullptr, CreateNamedMutex(too_long.c_str(), false, &existed));
  std::string longest(259, 'x');
  MutexHandle* h = CreateNamedMutex(longest.c_str(), false, &existed);
  ASSERT_NE(nullptr, h);
  EXPECT_FALSE(existed);
  CloseMutex(h);
  EXPECT_EQ(-1, CloseMutex(nullptr));
  EXPECT_FALSE(plat::WaitMutex(nullptr, 0));
  EXPECT_FALSE(plat::ReleaseMutexOwnership(nullptr));
}

TEST_F(NamedMutexTest, GlobalPrefixSharesOneNamespaceAndNamesKeepTheirCase) {
  bool existed = true;
  MutexHandle* a = CreateNamedMutex("Global\\Web_Pel_Orin_ListFileAccess_Mutex_Object", false, &existed);
  ASSERT_NE(nullptr, a);
  EXPECT_FALSE(existed);
  MutexHandle* b = CreateNamedMutex("Web_Pel_Orin_ListFileAccess_Mutex_Object", false, &existed);
  ASSERT_NE(nullptr, b);
  EXPECT_TRUE(existed);
  MutexHandle* c = CreateNamedMutex("web_pel_orin_listfileaccess_mutex_object", false, &existed);
  ASSERT_NE(nullptr, c);
  EXPECT_FALSE(existed);
  // Characters that are no file-name characters still name distinct locks.
  MutexHandle* d = CreateNamedMutex("a/b", false, &existed);
  EXPECT_FALSE(existed);
  MutexHandle* e = CreateNamedMutex("a%2Fb", false, &existed);
  EXPECT_FALSE(existed);
  for (MutexHandle* h : {a, b, c, d, e}) CloseMutex(h);
}

TEST_F(NamedMutexTest, EveryCreateIsAFreshHandleSoThreadsExcludeEachOther) {
  bool existed = true;
  MutexHandle* first = CreateNamedMutex("PLN-Add-DeviceRecord", false, &existed);
  ASSERT_NE(nullptr, first);
  EXPECT_FALSE(existed);
  bool second_existed = false;
  std::thread other([&] {
    MutexHandle* h = CreateNamedMutex("PLN-Add-DeviceRecord", false, &second_existed);
    CloseMutex(h);
  });
  other.join();
  EXPECT_TRUE(second_existed);
  CloseMutex(first);
  MutexHandle* again = CreateNamedMutex("PLN-Add-DeviceRecord", false, &existed);
  EXPECT_FALSE(existed);  // the lock died with its last handle
  CloseMutex(again);
}

TEST_F(NamedMutexTest, OwnershipBlocksWaitersUntilReleasedAndIsRecursive) {
  bool existed = true;
  MutexHandle* owner = CreateNamedMutex("owned", true, &existed);
  ASSERT_NE(nullptr, owner);
  MutexHandle* waiter = CreateNamedMutex("owned", false, &existed);
  ASSERT_TRUE(existed);
  EXPECT_FALSE(plat::WaitMutex(waiter, 30));
  EXPECT_TRUE(plat::WaitMutex(owner, 0));  // the owner waits again: counted
  EXPECT_TRUE(plat::ReleaseMutexOwnership(owner));
  EXPECT_FALSE(plat::WaitMutex(waiter, 0));  // still owned once
  EXPECT_TRUE(plat::ReleaseMutexOwnership(owner));
  EXPECT_FALSE(plat::ReleaseMutexOwnership(owner));  // harmless when not owned
  EXPECT_TRUE(plat::WaitMutex(waiter, 0));
  plat::ReleaseMutexOwnership(waiter);
  CloseMutex(waiter);
  CloseMutex(owner);
}

TEST_F(NamedMutexTest, ClosingTheOwnerFreesWaitersInOtherThreads) {
  bool existed;
  MutexHandle* owner = CreateNamedMutex("close-frees", true, &existed);
  ASSERT_NE(nullptr, owner);
  long long waited_until = 0;
  std::thread waiter([&] {
    MutexHandle* h = WaitGlobal("close-frees");
    waited_until = MonotonicNs();
    CloseMutex(h);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  long long closed_at = MonotonicNs();
  CloseMutex(owner);
  waiter.join();
  EXPECT_GE(waited_until, closed_at);
}

TEST_F(NamedMutexTest, TwoProcessesNeverShareTheExclusiveSection) {
  std::string counter = Path("counter.txt");
  std::vector<plat::ProcessHandle*> workers;
  for (int i = 0; i < 3; ++i) workers.push_back(StartChild({"section", "Global\\SectionTest", counter, "30"}));
  for (plat::ProcessHandle* w : workers) {
    int code = -1;
    ASSERT_EQ(0, plat::WaitProcess(w, 60000, &code));
    EXPECT_EQ(0, code) << "a second process was inside the section";
  }
  EXPECT_EQ("90", ReadText(counter));
}

TEST_F(NamedMutexTest, SecondProcessGetsTheLockSoonAfterTheRelease) {
  std::string ready = Path("ready"), released = Path("released");
  StartChild({"hold-lock", "Global\\HandOver", "0", ready, "300", released});
  ASSERT_TRUE(WaitForFile(ready));
  MutexHandle* h = nullptr;
  for (;;) {
    bool existed = false;
    h = CreateNamedMutex("HandOver", false, &existed);
    ASSERT_NE(nullptr, h);
    if (!existed) break;
    CloseMutex(h);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  long long acquired = MonotonicNs();
  CloseMutex(h);
  ASSERT_TRUE(WaitForFile(released));
  long long released_at = std::stoll(ReadText(released));
  EXPECT_GE(acquired, released_at);                  // never while the other held it
  EXPECT_LT(acquired - released_at, 200'000'000LL);  // one retry pause, with room for a busy machine
}

TEST_F(NamedMutexTest, ReaderWaitsForAnOwnerInAnotherProcess) {
  std::string ready = Path("ready"), released = Path("released");
  StartChild({"hold-lock", "Global\\pollstat", "1", ready, "300", released});
  ASSERT_TRUE(WaitForFile(ready));
  MutexHandle* h = WaitGlobal("Global\\pollstat");
  long long returned = MonotonicNs();
  ASSERT_NE(nullptr, h);
  CloseMutex(h);
  ASSERT_TRUE(WaitForFile(released));
  EXPECT_GE(returned, std::stoll(ReadText(released)));
}

TEST_F(NamedMutexTest, ReaderDoesNotWaitForANotOwnedHolder) {
  std::string ready = Path("ready");
  plat::ProcessHandle* holder = StartChild({"hold-lock", "Global\\created", "0", ready, "-1"});
  ASSERT_TRUE(WaitForFile(ready));
  long long start = MonotonicNs();
  MutexHandle* h = WaitGlobal("Global\\created");
  ASSERT_NE(nullptr, h);
  EXPECT_LT(MonotonicNs() - start, 1'000'000'000LL);
  EXPECT_TRUE(plat::ProcessRunning(holder));  // returned while the holder still holds it
  CloseMutex(h);
}

TEST_F(NamedMutexTest, LockersWaitWhileAReaderKeepsItsHandle) {
  MutexHandle* reader = WaitGlobal("Global\\kept");
  ASSERT_NE(nullptr, reader);
  std::string ready = Path("ready");
  StartChild({"hold-lock", "Global\\kept", "1", ready, "0"});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(plat::FileExists(ready));
  CloseMutex(reader);
  EXPECT_TRUE(WaitForFile(ready));
}

TEST_F(NamedMutexTest, LockOfAKilledProcessIsFree) {
  std::string ready = Path("ready");
  plat::ProcessHandle* holder = StartChild({"hold-lock", "Global\\victim", "1", ready, "-1"});
  ASSERT_TRUE(WaitForFile(ready));
  bool existed = false;
  MutexHandle* waiter = CreateNamedMutex("victim", false, &existed);
  ASSERT_TRUE(existed);
  EXPECT_FALSE(plat::WaitMutex(waiter, 20));
  kill(holder->pid, SIGKILL);
  int code = 0;
  ASSERT_EQ(0, plat::WaitProcess(holder, 10000, &code));
  EXPECT_TRUE(plat::WaitMutex(waiter, 1000));  // the dead owner's ownership is gone
  CloseMutex(waiter);
  MutexHandle* fresh = CreateNamedMutex("victim", true, &existed);
  EXPECT_FALSE(existed);  // and so is its existence
  CloseMutex(fresh);
}

TEST_F(NamedMutexTest, OpenFindsOnlyAnExistingMutexAndWaitsForItsOwner) {
  EXPECT_EQ(nullptr, plat::OpenNamedMutex("Global\\run"));
  bool existed = true;
  MutexHandle* fresh = CreateNamedMutex("run", false, &existed);
  EXPECT_FALSE(existed);  // the failed open created nothing
  CloseMutex(fresh);

  std::string ready = Path("ready"), released = Path("released");
  StartChild({"hold-lock", "Global\\run", "1", ready, "300", released});
  ASSERT_TRUE(WaitForFile(ready));
  MutexHandle* opened = plat::OpenNamedMutex("run");
  ASSERT_NE(nullptr, opened);
  ASSERT_TRUE(plat::WaitMutex(opened, -1));
  long long owned_at = MonotonicNs();
  ASSERT_TRUE(WaitForFile(released));
  EXPECT_GE(owned_at, std::stoll(ReadText(released)));
  CloseMutex(opened);
}

}  // namespace

namespace {

// Watching a lock never takes it: a creator that starts while a watcher looks still finds
// the mutex free.
TEST_F(NamedMutexTest, ExistenceTestSeesHoldersInAnyProcessAndCreatesNothing) {
  EXPECT_FALSE(plat::NamedMutexExists(nullptr));
  EXPECT_FALSE(plat::NamedMutexExists("Global\\watched"));
  bool existed = true;
  MutexHandle* fresh = CreateNamedMutex("watched", true, &existed);
  EXPECT_FALSE(existed);  // the test before created nothing
  EXPECT_TRUE(plat::NamedMutexExists("Global\\watched"));
  CloseMutex(fresh);
  EXPECT_FALSE(plat::NamedMutexExists("watched"));

  std::string ready = Path("ready");
  plat::ProcessHandle* holder = StartChild({"hold-lock", "Global\\watched", "0", ready, "-1"});
  ASSERT_TRUE(WaitForFile(ready));
  EXPECT_TRUE(plat::NamedMutexExists("watched"));
  kill(holder->pid, SIGKILL);
  int code = 0;
  ASSERT_EQ(0, plat::WaitProcess(holder, 10000, &code));
  EXPECT_FALSE(plat::NamedMutexExists("watched"));
}

}  // namespace

namespace {

// A process that takes the same lock thousands of times keeps the lock file's descriptor
// between handles. None of that may show: a closed handle holds nothing, two handles of one
// process still exclude each other after many cycles, a forked child never shares its
// parent's descriptor, and a lock file made anew (its installation removed and made again)
// is the one used.
TEST_F(NamedMutexTest, KeptLockFilesChangeNothingOfExistenceOrOwnership) {
  for (int i = 0; i < 200; ++i) {
    bool existed = true;
    MutexHandle* h = CreateNamedMutex("Global\\cycled", true, &existed);
    ASSERT_NE(nullptr, h);
    ASSERT_FALSE(existed) << "cycle " << i;
    CloseMutex(h);
  }
  EXPECT_FALSE(plat::NamedMutexExists("cycled"));
  bool existed = false;
  MutexHandle* owner = CreateNamedMutex("cycled", true, &existed);
  MutexHandle* other = CreateNamedMutex("cycled", false, &existed);
  ASSERT_NE(nullptr, other);
  EXPECT_TRUE(existed);
  EXPECT_FALSE(plat::WaitMutex(other, 20));
  CloseMutex(owner);
  EXPECT_TRUE(plat::WaitMutex(other, 1000));
  CloseMutex(other);
  EXPECT_FALSE(plat::NamedMutexExists("cycled"));

  // Another process takes it while this one keeps an idle descriptor.
  std::string ready = Path("ready");
  plat::ProcessHandle* holder = StartChild({"hold-lock", "Global\\cycled", "1", ready, "-1"});
  ASSERT_TRUE(WaitForFile(ready));
  MutexHandle* waiter = CreateNamedMutex("cycled", false, &existed);
  ASSERT_NE(nullptr, waiter);
  EXPECT_TRUE(existed);
  EXPECT_FALSE(plat::WaitMutex(waiter, 20));
  kill(holder->pid, SIGKILL);
  int code = 0;
  ASSERT_EQ(0, plat::WaitProcess(holder, 10000, &code));
  CloseMutex(waiter);
}

// A holder that keeps a mutex between its own uses asks whether anybody else wants it: any
// other handle (also of this process), or a waiter's mark. Its own handle, a waiter that has
// ended its mark and a mere look at existence never count, and a mark changes nothing of
// existence or ownership.
TEST_F(NamedMutexTest, AHolderSeesOtherHandlesAndMarkedWaitersOnly) {
  bool existed = true;
  MutexHandle* holder = CreateNamedMutex("Global\\wanted", true, &existed);
  ASSERT_NE(nullptr, holder);
  ASSERT_FALSE(existed);
  EXPECT_FALSE(plat::MutexWantedByOthers(holder));
  EXPECT_TRUE(plat::NamedMutexExists("wanted"));
  EXPECT_FALSE(plat::MutexWantedByOthers(holder));

  MutexHandle* other = CreateNamedMutex("wanted", false, &existed);
  ASSERT_NE(nullptr, other);
  EXPECT_TRUE(plat::MutexWantedByOthers(holder));
  CloseMutex(other);
  EXPECT_FALSE(plat::MutexWantedByOthers(holder));

  plat::MutexWaitMark* mark = plat::MarkMutexWaited("Global\\wanted");
  ASSERT_NE(nullptr, mark);
  EXPECT_TRUE(plat::MutexWantedByOthers(holder));
  plat::MutexWaitMark* second = plat::MarkMutexWaited("wanted");  // marks are shared
  ASSERT_NE(nullptr, second);
  plat::EndMutexWaited(mark);
  EXPECT_TRUE(plat::MutexWantedByOthers(holder));
  plat::EndMutexWaited(second);
  EXPECT_FALSE(plat::MutexWantedByOthers(holder));

  // A mark alone neither makes the mutex exist nor keeps anybody from creating it.
  mark = plat::MarkMutexWaited("wanted");
  CloseMutex(holder);
  EXPECT_FALSE(plat::NamedMutexExists("wanted"));
  holder = CreateNamedMutex("wanted", true, &existed);
  ASSERT_NE(nullptr, holder);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(plat::MutexWantedByOthers(holder));
  plat::EndMutexWaited(mark);
  EXPECT_FALSE(plat::MutexWantedByOthers(holder));
  CloseMutex(holder);
}

TEST_F(NamedMutexTest, AForkedChildNeverUsesItsParentsKeptLockFile) {
  MutexHandle* warm = CreateNamedMutex("forked", false, nullptr);
  ASSERT_NE(nullptr, warm);
  CloseMutex(warm);  // its descriptor is kept
  std::string ready = Path("ready");
  const pid_t child = fork();
  if (child == 0) {
    bool existed = true;
    MutexHandle* h = CreateNamedMutex("forked", true, &existed);
    if (h == nullptr || existed) _exit(3);
    plat_test::WriteText(ready, "1");
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  const bool child_ready = WaitForFile(ready);
  bool existed = false;
  MutexHandle* h = child_ready ? CreateNamedMutex("forked", true, &existed) : nullptr;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(child_ready);
  ASSERT_NE(nullptr, h);
  EXPECT_TRUE(existed) << "the child's lock and the parent's share one open file description";
  CloseMutex(h);
}

TEST_F(NamedMutexTest, ALockFileMadeAnewIsTheOneUsed) {
  MutexHandle* warm = CreateNamedMutex("renewed", false, nullptr);
  ASSERT_NE(nullptr, warm);
  CloseMutex(warm);
  const std::string lock_file = install_->runtime_folder() + "locks/renewed.lock";
  ASSERT_EQ(0, unlink(lock_file.c_str()));
  std::string ready = Path("ready");
  plat::ProcessHandle* holder = StartChild({"hold-lock", "Global\\renewed", "1", ready, "-1"});
  ASSERT_TRUE(WaitForFile(ready));
  bool existed = false;
  MutexHandle* h = CreateNamedMutex("renewed", true, &existed);
  ASSERT_NE(nullptr, h);
  EXPECT_TRUE(existed) << "a descriptor of the removed file was used";
  CloseMutex(h);
  kill(holder->pid, SIGKILL);
  int code = 0;
  plat::WaitProcess(holder, 10000, &code);
}

}  // namespace
