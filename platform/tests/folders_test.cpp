// Program and runtime folders, and the throw-away installation itself.
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/named_mutex.h"
#include "platform/test_installation.h"
#include "test_support.h"

namespace {

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Folders, NativePathTurnsBackslashes) {
  EXPECT_EQ("./user/list.dat", plat::NativePath(".\\user\\list.dat"));
  EXPECT_EQ("/a/b", plat::NativePath("/a/b"));
}

TEST(Folders, RuntimeFolderDerivesFromTheInstallationUnlessSet) {
  plat::TestInstallation install(PLATFORM_FIXTURE_DIR);
  ASSERT_TRUE(install.ok());
  EXPECT_EQ(install.runtime_folder(), plat::RuntimeFolder());

  unsetenv("PELORIN_RUNTIME_DIR");
  std::string first = plat::RuntimeFolder();
  EXPECT_EQ(0u, first.find("/dev/shm/pelorin-"));
  EXPECT_EQ(plat::RuntimeFolder(), first);  // stable
  struct stat st;
  ASSERT_EQ(0, stat(first.c_str(), &st));
  EXPECT_EQ(0770u, st.st_mode & 0777);  // the installation's accounts only
  std::string other_install = install.folder() + "other/";
  mkdir(other_install.c_str(), 0777);
  setenv("PELORIN_PROGRAM_DIR", other_install.c_str(), 1);
  std::string second = plat::RuntimeFolder();
  EXPECT_NE(first, second);  // two installations never share locks
  // Leave no folders behind in /dev/shm.
  for (const std::string& f : {first, second}) {
    rmdir(f.c_str());
  }
}

// The default runtime folder's name is the layer's name hash of the program folder, the same
// in every version: an installation's folder never moves at an update.
TEST(Folders, RuntimeFolderNameStaysWhatEveryVersionGaveIt) {
  plat::TestInstallation install(PLATFORM_FIXTURE_DIR);
  ASSERT_TRUE(install.ok());
  unsetenv("PELORIN_RUNTIME_DIR");
  setenv("PELORIN_PROGRAM_DIR", "/opt/pelorin-hash-check/", 1);  // no such folder: taken as written
  const std::string folder = plat::RuntimeFolder();
  EXPECT_EQ(folder, "/dev/shm/pelorin-711f75285a6de612/");
  rmdir(folder.c_str());
}

TEST(Folders, TestInstallationIsolatesAndCleansUp) {
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  setenv("PELORIN_HKLM_HIVE", "/nonexistent/hive", 1);
  std::string folder;
  {
    plat::TestInstallation install(PLATFORM_FIXTURE_DIR);
    ASSERT_TRUE(install.ok());
    folder = install.folder();
    EXPECT_EQ(folder, plat::ProgramFolder());
    EXPECT_EQ(nullptr, getenv("PELORIN_HKLM_HIVE"));
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    EXPECT_EQ(folder, std::string(here) + "/");
    // Programs are linked (cheap), data files copied (tests may change them in place).
    EXPECT_EQ(InodeOf(std::string(PLATFORM_FIXTURE_DIR) + "/platform_child"), InodeOf(folder + "platform_child"));
    EXPECT_NE(InodeOf(std::string(PLATFORM_FIXTURE_DIR) + "/string.csv"), InodeOf(folder + "string.csv"));
    EXPECT_EQ("model data\n", plat_test::ReadText(folder + "dev/model.dat"));
    bool existed;
    plat::MutexHandle* h = plat::CreateNamedMutex("x", false, &existed);
    EXPECT_TRUE(plat::FileExists(install.runtime_folder() + "locks/x.lock"));
    plat::CloseMutex(h);
  }
  EXPECT_FALSE(plat::FolderExists(folder));
  EXPECT_STREQ("/nonexistent/hive", getenv("PELORIN_HKLM_HIVE"));
  unsetenv("PELORIN_HKLM_HIVE");
  char after[4096];
  ASSERT_NE(nullptr, getcwd(after, sizeof after));
  EXPECT_STREQ(cwd, after);
  EXPECT_FALSE(plat::TestInstallation("/nonexistent/stage").ok());
}

}  // namespace
