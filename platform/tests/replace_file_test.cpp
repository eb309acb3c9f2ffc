// One-step file replacement.
#include "platform/replace_file.h"

#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "test_support.h"

namespace {

using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WriteText;

class ReplaceFileTest : public InstallationTest {
 protected:
  mode_t ModeOf(const std::string& path) {
    struct stat st;
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  // Names in the test folder other than the ones given: leftovers of temporary files.
  int Leftovers(const std::string& folder, const std::string& of = "") {
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr)
      if (std::string(e->d_name).find(of + ".new-") != std::string::npos) ++count;
    if (dir) closedir(dir);
    return count;
  }
  // A real writer process that has written the file's new contents and waits before the
  // rename; returns once its temporary file is on disk.
  plat::ProcessHandle* StartUnfinishedWriter(const std::string& path, const std::string& ready) {
    plat::ProcessHandle* writer = StartChild({"hold-writer", path, ready});
    EXPECT_TRUE(plat_test::WaitForFile(ready));
    return writer;
  }
};

TEST_F(ReplaceFileTest, ReplacesKeepingTheOldModeOrSettingTheAskedOne) {
  const std::string path = Path("settings.dat");
  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("first")));
  EXPECT_EQ("first", ReadText(path));
  EXPECT_EQ(0660u, ModeOf(path));  // the installation's accounts only
  chmod(path.c_str(), 0640);
  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("second")));
  EXPECT_EQ("second", ReadText(path));
  EXPECT_EQ(0640u, ModeOf(path));
  // An older version's file open to everyone keeps its mode without the others' access.
  chmod(path.c_str(), 0666);
  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("again")));
  EXPECT_EQ(0660u, ModeOf(path));
  // A file the user exports to a folder of their own follows the umask.
  const mode_t mask = umask(027);
  ASSERT_EQ(0, plat::ReplaceFileContents(Path("export.csv"), std::string("e"), plat::FileAccess::kUserChoice));
  umask(mask);
  EXPECT_EQ(0640u, ModeOf(Path("export.csv")));
  // Even an empty umask never makes an export writable by another account, its group's
  // included.
  const mode_t open_mask = umask(0);
  ASSERT_EQ(0, plat::ReplaceFileContents(Path("open.csv"), std::string("e"), plat::FileAccess::kUserChoice));
  umask(open_mask);
  EXPECT_EQ(0644u, ModeOf(Path("open.csv")));
  // A kept mode drops the others' access and any set-id bit an older file carried.
  const std::string kept = Path("kept.dat");
  WriteText(kept, "k");
  chmod(kept.c_str(), 06666);
  ASSERT_EQ(0, plat::ReplaceFileContents(kept, std::string("k2"), plat::FileAccess::kKeepOrOwner));
  EXPECT_EQ(0660u, ModeOf(kept));
  chmod(kept.c_str(), 0644);  // a secret an older version left readable by everyone
  ASSERT_EQ(0, plat::ReplaceFileContents(kept, std::string("k2"), plat::FileAccess::kKeepOrOwner));
  EXPECT_EQ(0640u, ModeOf(kept));
  chmod(kept.c_str(), 06666);
  ASSERT_EQ(0, plat::ReplaceFileContents(kept, std::string("k3"), plat::FileAccess::kKeepOrShared));
  EXPECT_EQ(0660u, ModeOf(kept));
  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("third"), plat::FileAccess::kOwnerOnly));
  EXPECT_EQ(0600u, ModeOf(path));
  ASSERT_EQ(0, plat::ReplaceFileContents(Path("secret.dat"), std::string("s"), plat::FileAccess::kKeepOrOwner));
  EXPECT_EQ(0600u, ModeOf(Path("secret.dat")));
  EXPECT_EQ(0, Leftovers(Path("")));
}

TEST_F(ReplaceFileTest, AWriterDroppedWithoutCommitChangesNothing) {
  const std::string path = Path("list.dat");
  WriteText(path, "old");
  {
    plat::ReplacingFileWriter writer(path);
    ASSERT_TRUE(writer.Write(std::string(200000, 'x')));
  }
  EXPECT_EQ("old", ReadText(path));
  EXPECT_EQ(0, Leftovers(Path("")));
}

TEST_F(ReplaceFileTest, StreamsLargeContentsInOrder) {
  const std::string path = Path("big.csv");
  plat::ReplacingFileWriter writer(path);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string row = "row " + std::to_string(i) + "\r\n";
    expected += row;
    ASSERT_TRUE(writer.Write(row));
  }
  ASSERT_TRUE(writer.Write(std::string(100000, 'z')));
  expected += std::string(100000, 'z');
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(expected, ReadText(path));
}

TEST_F(ReplaceFileTest, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  EXPECT_EQ(-1, plat::ReplaceFileContents(Path("no/such/folder/x.dat"), std::string("x")));
  plat::ReplacingFileWriter writer(Path("no/such/x.dat"));
  EXPECT_FALSE(writer.ok());
  EXPECT_FALSE(writer.Write(std::string("x")));
  EXPECT_FALSE(writer.Commit());
}

TEST_F(ReplaceFileTest, APlantedLinkIsReplacedNotFollowed) {
  const std::string victim = Path("victim.txt");
  WriteText(victim, "keep me");
  const std::string path = Path("report.csv");
  ASSERT_EQ(0, symlink(victim.c_str(), path.c_str()));
  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("report")));
  EXPECT_EQ("keep me", ReadText(victim));
  EXPECT_EQ("report", ReadText(path));
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(ReplaceFileTest, TheNextWriteRemovesTheTemporaryFilesOfKilledWritersOnly) {
  const std::string path = Path("schedule.dat");
  WriteText(path, "old");
  plat::ProcessHandle* killed = StartUnfinishedWriter(path, Path("killed.ready"));
  plat::ProcessHandle* live = StartUnfinishedWriter(path, Path("live.ready"));
  plat::ProcessHandle* other = StartUnfinishedWriter(Path("other.dat"), Path("other.ready"));
  ASSERT_EQ(2, Leftovers(Path(""), "schedule.dat"));
  for (plat::ProcessHandle* p : {killed, other}) {
    kill(p->pid, SIGKILL);
    plat::WaitProcess(p, -1, nullptr);
  }
  // A dead writer's file in a later slot, as another killed writer left it.
  WriteText(path + ".new-5", "left by a killed writer");

  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("new")));
  EXPECT_EQ("new", ReadText(path));
  EXPECT_EQ(1, Leftovers(Path(""), "schedule.dat")) << "only the live writer's file stays";
  EXPECT_EQ(1, Leftovers(Path(""), "other.dat")) << "another file's temporaries are not ours";

  kill(live->pid, SIGKILL);
  plat::WaitProcess(live, -1, nullptr);
  ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("newer")));
  EXPECT_EQ(0, Leftovers(Path(""), "schedule.dat"));
  EXPECT_EQ("newer", ReadText(path));
}

// The INI and registry writers replace their files through the shared writer: a writer of
// the file killed between write and rename leaves the old file whole, and the next write
// removes its temporary and keeps the file's mode (a private INI stays private, an older
// open one is narrowed, the machine hive is the installation's, a user's hive its own).
struct StoredFileCase {
  const char* name;
  const char* file;   // in the test folder; empty: the machine hive
  int mode_before;    // set after the first write; 0 leaves it
  mode_t mode_after;
  bool ini, user_hive;
};
void PrintTo(const StoredFileCase& c, std::ostream* out) { *out << c.name; }

class StoredFileWriterTest : public ReplaceFileTest, public ::testing::WithParamInterface<StoredFileCase> {};

TEST_P(StoredFileWriterTest, AKilledWriterLeavesTheOldFileWholeAndTheNextWriteKeepsItsMode) {
  const StoredFileCase& c = GetParam();
  const std::string path = *c.file ? Path(c.file) : plat::ProgramFolder() + "registry/machine.hive";
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string name = path.substr(path.rfind('/') + 1);
  if (c.user_hive) setenv("PELORIN_HKCU_HIVE", path.c_str(), 1);
  auto write = [&](const char* value) {
    if (c.ini) return plat::WriteProfileString("a", "k", value, path);
    return plat::RegSetString(c.user_hive ? plat::Hive::CurrentUser : plat::Hive::LocalMachine, plat::kProductKey,
                              "k", value) == plat::kRegOk;
  };
  ASSERT_TRUE(write("old"));
  if (c.mode_before != 0) chmod(path.c_str(), static_cast<mode_t>(c.mode_before));
  const std::string old_text = ReadText(path);
  plat::ProcessHandle* killed = StartUnfinishedWriter(path, Path("killed.ready"));
  kill(killed->pid, SIGKILL);
  plat::WaitProcess(killed, -1, nullptr);
  EXPECT_EQ(old_text, ReadText(path));
  ASSERT_EQ(1, Leftovers(folder, name));

  ASSERT_TRUE(write("new"));
  EXPECT_NE(ReadText(path).find("new"), std::string::npos);
  EXPECT_EQ(ModeOf(path), c.mode_after);
  EXPECT_EQ(0, Leftovers(folder, name));
  if (c.user_hive) unsetenv("PELORIN_HKCU_HIVE");
}

INSTANTIATE_TEST_SUITE_P(
    Writers, StoredFileWriterTest,
    ::testing::Values(StoredFileCase{"PrivateIni", "private.ini", 0600, 0600, true, false},
                      StoredFileCase{"OlderOpenIni", "open.ini", 0666, 0660, true, false},
                      StoredFileCase{"NewIni", "new.ini", 0, 0660, true, false},
                      StoredFileCase{"MachineHive", "", 0, 0660, false, false},
                      StoredFileCase{"UserHive", "user.hive", 0, 0600, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Writers of one file at once, more of them than it has temporary names, beside a killed
// writer's file: every commit succeeds and nothing is left.
TEST_F(ReplaceFileTest, ManyWritersAtOnceAllCommitAndLeaveNothing) {
  const std::string path = Path("list.dat");
  plat::ProcessHandle* killed = StartUnfinishedWriter(path, Path("killed.ready"));
  kill(killed->pid, SIGKILL);
  plat::WaitProcess(killed, -1, nullptr);
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 20; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 15; ++i) {
        plat::ReplacingFileWriter writer(path);
        if (!writer.Write("writer " + std::to_string(t)) || !writer.Commit()) ++failed;
      }
    });
  }
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(ReadText(path).rfind("writer ", 0), 0u);
  EXPECT_EQ(0, Leftovers(Path("")));
}

TEST_F(ReplaceFileTest, ALiveWritersCommitSurvivesOtherWritersOfTheSameFile) {
  const std::string path = Path("list.dat");
  plat::ReplacingFileWriter first(path);
  ASSERT_TRUE(first.Write(std::string("first")));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, plat::ReplaceFileContents(path, std::string("other")));
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ("first", ReadText(path));
  EXPECT_EQ(0, Leftovers(Path("")));
}

}  // namespace
