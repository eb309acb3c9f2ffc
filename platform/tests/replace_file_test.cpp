// One-step file replacement.
#include "platform/replace_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  int Leftovers(const std::string& folder) {
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr)
      if (std::string(e->d_name).find(".new-") != std::string::npos) ++count;
    if (dir) closedir(dir);
    return count;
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

}  // namespace
