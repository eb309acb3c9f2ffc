// Libraries loaded by name from the program folder.
#include "platform/library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"
#include "test_support.h"

namespace {

using plat_test::InstallationTest;

class LibraryTest : public InstallationTest {};

TEST_F(LibraryTest, EveryNameFormResolvesToTheProgramFolder) {
  std::string expected = plat::ProgramFolder() + "platform_probe.so";
  for (const char* name : {"platform_probe.dll", "./platform_probe.dll", ".\\platform_probe.dll",
                           "platform_probe.so", "platform_probe", "platform_probe.DLL"}) {
    EXPECT_EQ(expected, plat::ResolveLibrary(name)) << name;
    void* module = plat::LoadLibraryByName(name);
    ASSERT_NE(nullptr, module) << name << ": " << plat::LastLibraryError();
    auto answer = reinterpret_cast<int (*)()>(plat::GetLibraryExport(module, "Probe_Answer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    EXPECT_EQ(0, plat::FreeLibraryModule(module));
  }
  EXPECT_EQ("/opt/x/lib.so", plat::ResolveLibrary("/opt/x/lib.so"));
  EXPECT_EQ("", plat::ResolveLibrary(""));
}

TEST_F(LibraryTest, TheCallersCurrentFolderIsNeverSearched) {
  mkdir(Path("elsewhere").c_str(), 0777);
  ASSERT_EQ(0, chdir(Path("elsewhere").c_str()));
  ASSERT_EQ(0, link(Path("platform_probe.so").c_str(), Path("elsewhere/only_here.so").c_str()));
  EXPECT_EQ(nullptr, plat::LoadLibraryByName("only_here.dll"));
  EXPECT_NE("", plat::LastLibraryError());
  void* module = plat::LoadLibraryByName("platform_probe.dll");
  EXPECT_NE(nullptr, module);
  plat::FreeLibraryModule(module);
}

TEST_F(LibraryTest, BindingIsAllOrNothing) {
  void* module = plat::LoadLibraryByName("platform_probe.dll");
  ASSERT_NE(nullptr, module);
  const char* good[] = {"Probe_Answer", "Probe_Name"};
  void* slots[2] = {};
  EXPECT_TRUE(plat::BindExports(module, good, slots, 2));
  EXPECT_NE(nullptr, slots[0]);
  EXPECT_NE(nullptr, slots[1]);
  const char* with_hidden[] = {"Probe_Answer", "Probe_Hidden"};
  EXPECT_FALSE(plat::BindExports(module, with_hidden, slots, 2));  // hidden symbols are no exports
  EXPECT_EQ(nullptr, slots[0]);
  EXPECT_EQ(nullptr, slots[1]);
  const char* missing[] = {"Probe_Name", "Probe_Missing"};
  EXPECT_FALSE(plat::BindExports(module, missing, slots, 2));
  EXPECT_EQ(nullptr, slots[0]);
  EXPECT_FALSE(plat::BindExports(nullptr, good, slots, 2));
  EXPECT_EQ(nullptr, plat::GetLibraryExport(nullptr, "Probe_Answer"));
  EXPECT_EQ(nullptr, plat::GetLibraryExport(module, nullptr));
  EXPECT_EQ(0, plat::FreeLibraryModule(module));
  EXPECT_EQ(-1, plat::FreeLibraryModule(nullptr));
}

}  // namespace
