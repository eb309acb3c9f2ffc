#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/library_utils.h"
#include "common/process_utils.h"
#include "common_test_support.h"
#include "platform/process.h"

namespace {

TEST(Process, RunCommandLine) {
  EXPECT_EQ(Run_CommandLine("/no/such/program.exe -x"), -1);
  EXPECT_EQ(Run_CommandLine(""), -1);
  EXPECT_EQ(Run_CommandLine("/bin/sh -c \"exit 3\""), 0);  // the exit code is not read
}

class ProcessTest : public common_test::InstallationTest {};

TEST_F(ProcessTest, ProcessIdAndToolCheck) {
  int pid = 0;
  EXPECT_EQ(Get_ProcessId(&pid), 0);
  EXPECT_EQ(pid, getpid());

  // A process whose program file is named like a polling tool is found, unless its id is
  // the one to skip. (Whether no tool runs cannot be asserted: the check is machine-wide
  // and other tests start the real tools in parallel.)
  ASSERT_EQ(mkdir(Path("fake").c_str(), 0755), 0);
  std::string fake = Path("fake/pollstat");
  ASSERT_EQ(std::system(("cp /bin/sleep " + fake).c_str()), 0);
  plat::ProcessHandle child;
  ASSERT_EQ(plat::StartProcess({fake, "30"}, &child), 0);
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {
    EXPECT_EQ(Check_ToolProcess(pid, &found), 0);
    if (!found) usleep(10000);
  }
  EXPECT_TRUE(found);
  kill(child.pid, SIGKILL);
  int code = 0;
  plat::WaitProcess(&child, -1, &code);
}

class LibraryTest : public common_test::InstallationTest {};

TEST_F(LibraryTest, MissingLibraryOrExport) {
  LibraryModule module = reinterpret_cast<LibraryModule>(0x1);
  EXPECT_EQ(Load_LibraryProc("nosuchlibrary.dll", "Get_VersionInfo", &module), nullptr);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(Load_LibraryProc(nullptr, "x", &module), nullptr);
  EXPECT_EQ(Load_Library("nosuchlibrary"), nullptr);
  EXPECT_EQ(Get_LibraryProc(nullptr, "x"), nullptr);
  EXPECT_EQ(Free_Library(nullptr), 0);
}

TEST_F(LibraryTest, StagedLibraryIsFoundByItsWindowsName) {
  if (!common_test::Exists(install_->folder() + "textconv.so")) GTEST_SKIP() << "textconv not staged";
  LibraryModule module = nullptr;
  auto version = reinterpret_cast<int (*)(double*)>(
      Load_LibraryProc("textconv.dll", "Get_VersionInfo", &module));
  ASSERT_NE(module, nullptr);
  ASSERT_NE(version, nullptr);
  double value = 0;
  EXPECT_EQ(version(&value), 0);
  EXPECT_DOUBLE_EQ(value, 1.55);
  EXPECT_EQ(Get_LibraryFunction<int (*)(double*)>(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(Free_Library(module), 0);
}

}  // namespace
