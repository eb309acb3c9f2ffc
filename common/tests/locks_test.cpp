#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "common/locks.h"
#include "common_test_support.h"

namespace {

using common_test::InstallationTest;

class LocksTest : public InstallationTest {};

TEST_F(LocksTest, CreateReportsBusyWhileHeld) {
  LockHandle held = nullptr;
  bool existed = true;
  ASSERT_EQ(Create_GlobalMutex(&held, "UnitLock", &existed), 0);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(existed);

  LockHandle second = reinterpret_cast<LockHandle>(0x1);
  EXPECT_EQ(Create_GlobalMutex(&second, "UnitLock", &existed), 0);
  EXPECT_TRUE(existed);
  EXPECT_EQ(second, nullptr);  // the busy attempt keeps no handle

  EXPECT_EQ(Release_GlobalMutex(&held), 0);
  EXPECT_EQ(held, nullptr);
  ASSERT_EQ(Create_GlobalMutex(&second, "UnitLock", &existed), 0);
  EXPECT_FALSE(existed);  // free again once the only handle is closed
  EXPECT_EQ(Release_MutexClose(&second), 0);
  EXPECT_EQ(Close_MutexHandle(&second), -1);
}

TEST_F(LocksTest, WaitReturnsAtOnceWithoutAnOwner) {
  // Nobody holds the lock.
  LockHandle reader = Wait_GlobalMutex("ReaderLock");
  ASSERT_NE(reader, nullptr);
  Release_GlobalMutex(&reader);

  // The holder took it with Create_GlobalMutex (not owned): waiting does not block.
  LockHandle holder = nullptr;
  bool existed = false;
  ASSERT_EQ(Create_GlobalMutex(&holder, "ReaderLock", &existed), 0);
  reader = Wait_GlobalMutex("ReaderLock");
  ASSERT_NE(reader, nullptr);
  Release_GlobalMutex(&reader);
  Release_GlobalMutex(&holder);
}

TEST_F(LocksTest, ReaderWaitsForAnOwningWriterAndWritersWaitForTheReader) {
  const std::string dir = install_->folder();
  plat::ProcessHandle writer;
  ASSERT_TRUE(common_test::StartPeer({"hold", "ListLock", dir}, &writer));
  ASSERT_TRUE(common_test::WaitForFile(dir + "held"));

  std::atomic<bool> read_started{false};
  LockHandle reader = nullptr;
  std::thread reading([&] {
    reader = Wait_GlobalMutex("ListLock");
    read_started = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(read_started);  // the writer owns the lock
  common_test::WriteFile(dir + "release", "1");
  reading.join();
  ASSERT_NE(reader, nullptr);
  int exit_code = -1;
  ASSERT_EQ(plat::WaitProcess(&writer, 20000, &exit_code), 0);
  EXPECT_EQ(exit_code, 0);

  // While the reader keeps its handle, a writer waits.
  std::atomic<bool> written{false};
  std::thread writing([&] {
    LockHandle w = Lock_GlobalMutex("ListLock");
    written = true;
    Release_GlobalMutex(&w);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(written);
  Release_GlobalMutex(&reader);
  writing.join();
  EXPECT_TRUE(written);
}

// Two processes and a thread of this one run exclusive sections on one name: the log of
// enter/leave lines never shows two sections at once.
TEST_F(LocksTest, ExclusiveSectionsOfTwoProcessesNeverOverlap) {
  const std::string dir = install_->folder();
  plat::ProcessHandle first, second;
  ASSERT_TRUE(common_test::StartPeer({"section", "DataFileLock", dir, "8"}, &first));
  ASSERT_TRUE(common_test::StartPeer({"section", "DataFileLock", dir, "8"}, &second));
  int code1 = -1, code2 = -1;
  ASSERT_EQ(plat::WaitProcess(&first, 60000, &code1), 0);
  ASSERT_EQ(plat::WaitProcess(&second, 60000, &code2), 0);
  EXPECT_EQ(code1, 0);
  EXPECT_EQ(code2, 0);

  std::istringstream log(common_test::ReadFile(dir + "log"));
  std::string word, pid, inside;
  int sections = 0;
  while (log >> word >> pid) {
    if (word == "enter") {
      EXPECT_TRUE(inside.empty()) << "two sections at once";
      inside = pid;
      ++sections;
    } else {
      EXPECT_EQ(inside, pid);
      inside.clear();
    }
  }
  EXPECT_EQ(sections, 16);
}

TEST_F(LocksTest, ThreadsOfOneProcessExcludeEachOther) {
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        GlobalLockGuard guard("ThreadLock");
        ASSERT_TRUE(guard.held());
        if (inside.fetch_add(1) != 0) ++overlaps;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inside.fetch_sub(1);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
}

TEST_F(LocksTest, TryCreateIsBusyWhileAnyHandleExistsAndFailsOnlyForUnusableNames) {
  LockHandle first = nullptr;
  bool busy = true;
  ASSERT_EQ(TryCreateMutex(&first, "HandOutLock", &busy), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(busy);
  // A reader's handle (Wait_GlobalMutex) or a holder's handle makes the name busy alike.
  LockHandle second = reinterpret_cast<LockHandle>(0x1);
  EXPECT_EQ(TryCreateMutex(&second, "HandOutLock", &busy), 0);
  EXPECT_TRUE(busy);
  EXPECT_EQ(second, nullptr);
  // The name is taken as given: with or without the prefix it is one lock.
  EXPECT_EQ(TryCreateMutex(&second, "Global\\HandOutLock", &busy), 0);
  EXPECT_TRUE(busy);
  Release_GlobalMutex(&first);
  ASSERT_EQ(TryCreateMutex(&second, "HandOutLock", &busy), 0);
  EXPECT_FALSE(busy);
  Release_GlobalMutex(&second);

  EXPECT_EQ(TryCreateMutex(&second, std::string(300, 'n').c_str(), &busy), -1);
  EXPECT_FALSE(busy);
  EXPECT_EQ(TryCreateMutex(&second, "", &busy), -1);
  EXPECT_EQ(TryCreateMutex(nullptr, "HandOutLock", &busy), -1);
}

// A caller that writes the prefix itself and one that leaves it to the lock layer name the
// same lock, whichever of the lock forms each takes.
TEST_F(LocksTest, NameWithThePrefixIsTheSameLockAsWithout) {
  struct Form {
    const char* holder;
    const char* asker;
  } const forms[] = {{"Global\\RunLock", "RunLock"},
                     {"RunLock", "Global\\RunLock"},
                     {"RunLock", "global\\RunLock"}};
  for (const Form& form : forms) {
    LockHandle held = nullptr;
    bool existed = true;
    ASSERT_EQ(Create_GlobalMutex(&held, form.holder, &existed), 0) << form.holder;
    ASSERT_FALSE(existed) << form.holder;
    LockHandle second = nullptr;
    ASSERT_EQ(Create_GlobalMutex(&second, form.asker, &existed), 0) << form.asker;
    EXPECT_TRUE(existed) << form.holder << " is not seen as " << form.asker;
    Release_GlobalMutex(&held);
  }
  // The owned form and the reader form see it too.
  LockHandle writer = Lock_GlobalMutex("Global\\RunLock");
  ASSERT_NE(writer, nullptr);
  LockHandle attempt = nullptr;
  bool existed = false;
  ASSERT_EQ(Create_GlobalMutex(&attempt, "RunLock", &existed), 0);
  EXPECT_TRUE(existed);
  Release_GlobalMutex(&writer);
}

TEST(Locks, OverlongNamesAreRefused) {
  std::string name(300, 'n');
  EXPECT_EQ(Lock_GlobalMutex(name.c_str()), nullptr);
  LockHandle h = nullptr;
  bool existed = false;
  EXPECT_EQ(Create_GlobalMutex(&h, name.c_str(), &existed), -1);
  EXPECT_EQ(Lock_GlobalMutex(nullptr), nullptr);
}

}  // namespace

// A runtime folder another account made first (or a link planted at its name) never comes
// free: a reader fails at once and says which folder is wrong, instead of waiting for ever.
class ForeignRuntimeFolderTest : public InstallationTest {
 protected:
  std::string Runtime() const { return std::string(getenv("PELORIN_RUNTIME_DIR")); }

  // Runs a reader's wait with stderr caught; the text it wrote.
  std::string WaitAsReader(LockHandle* handle) {
    const std::string caught = Runtime().substr(0, Runtime().find_last_not_of('/')) + ".stderr";
    fflush(stderr);
    const int saved = dup(2);
    const int file = open(caught.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(file, 2);
    auto waiting = std::async(std::launch::async, [] { return Wait_GlobalMutex("PLN-List-File"); });
    const bool ended = waiting.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    EXPECT_TRUE(ended) << "the reader waits for ever";
    *handle = ended ? waiting.get() : nullptr;
    return common_test::ReadFile(caught);
  }
};

TEST_F(ForeignRuntimeFolderTest, AReaderFailsAtOnceNamingTheFolder) {
  const std::string runtime = Runtime();
  const std::string elsewhere = runtime.substr(0, runtime.find_last_not_of('/')) + "-elsewhere";
  ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
  rmdir(runtime.c_str());
  ASSERT_EQ(0, symlink(elsewhere.c_str(), runtime.substr(0, runtime.find_last_not_of('/') + 1).c_str()));
  LockHandle handle = reinterpret_cast<LockHandle>(0x1);
  const std::string said = WaitAsReader(&handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_NE(said.find(runtime), std::string::npos) << said;
  bool existed = false;
  EXPECT_EQ(nullptr, Lock_GlobalMutex("PLN-List-File"));
  EXPECT_EQ(-1, Create_GlobalMutex(&handle, "PLN-List-File", &existed));
}

TEST_F(ForeignRuntimeFolderTest, AFolderOfAnotherAccountIsNotWaitedFor) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own a folder as another account";
  const std::string runtime = Runtime();
  rmdir(runtime.c_str());
  ASSERT_EQ(0, mkdir(runtime.c_str(), 0777));
  ASSERT_EQ(0, chown(runtime.c_str(), 65534, 65534));
  LockHandle handle = reinterpret_cast<LockHandle>(0x1);
  const std::string said = WaitAsReader(&handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_NE(said.find(runtime), std::string::npos) << said;
  // The other account's folder is left as it is.
  struct stat st = {};
  ASSERT_EQ(0, stat(runtime.c_str(), &st));
  EXPECT_EQ(st.st_uid, 65534u);
}
