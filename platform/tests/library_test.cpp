// Libraries loaded by name from the program folder.
#include "platform/library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/folders.h"
#include "platform/process.h"
#include "test_support.h"

namespace {

using plat_test::InstallationTest;

// Checks how a library name becomes a path in the program folder, and how the module found there
// is loaded, asked for exports and released. The tests share a probe library in a temporary
// installation, reached through environment variables and the fixture's path helper. One test
// starts a separate loader program, because it needs a process in which no program folder is set.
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
  // An absolute path comes back unchanged, and an empty name gives an empty path, not the program
  // folder itself.
  EXPECT_EQ("/opt/x/lib.so", plat::ResolveLibrary("/opt/x/lib.so"));
  EXPECT_EQ("", plat::ResolveLibrary(""));
}

TEST_F(LibraryTest, TheCallersCurrentFolderIsNeverSearched) {
  mkdir(Path("elsewhere").c_str(), 0777);
  ASSERT_EQ(0, chdir(Path("elsewhere").c_str()));
  // The hard link's name exists in the current folder only, so a search that fell back to that
  // folder would succeed here.
  ASSERT_EQ(0, link(Path("platform_probe.so").c_str(), Path("elsewhere/only_here.so").c_str()));
  EXPECT_EQ(nullptr, plat::LoadLibraryByName("only_here.dll"));
  EXPECT_NE("", plat::LastLibraryError());
  void* module = plat::LoadLibraryByName("platform_probe.dll");
  EXPECT_NE(nullptr, module);
  plat::FreeLibraryModule(module);
}

// A program outside the installation (no program folder set) loads a library of it: the
// library takes its own folder for the installation's, so the machine hive and the runtime
// folder are the installation's, and nothing is written beside the program.
TEST_F(LibraryTest, ALibraryLoadedByAProgramOutsideTheInstallationTakesItsOwnFolder) {
  // Keeps the final slash: "/a/b/loader" has its last slash at index 4, so the first 5 characters,
  // "/a/b/", remain.
  const std::string loader_folder = std::string(OUTSIDE_LOADER).substr(0, std::string(OUTSIDE_LOADER).rfind('/') + 1);
  // Leftovers of an earlier run would make the last existence check fail.
  std::filesystem::remove_all(loader_folder + "registry");
  const std::string installation = install_->folder();
  unsetenv("PELORIN_RUNTIME_DIR");
  // Has to be read while the program folder is still set, since the default name derives from it.
  const std::string runtime = plat::RuntimeFolder();  // the installation's default one
  unsetenv("PELORIN_PROGRAM_DIR");
  std::string output;
  int code = -1;
  ASSERT_EQ(0, plat::RunForOutput({OUTSIDE_LOADER, Path("platform_probe.so"), "Probe_UseTheInstallation"},
                                  &output, &code));
  setenv("PELORIN_PROGRAM_DIR", installation.c_str(), 1);
  EXPECT_EQ(0, code);
  EXPECT_EQ(output, installation + "\n" + runtime + "\n");
  EXPECT_NE(plat_test::ReadText(installation + "registry/machine.hive").find("\"Written\"=sz:\"yes\""),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(loader_folder + "registry"));
  // The default runtime folder lies in /dev/shm, outside the installation, so it is removed
  // separately.
  std::filesystem::remove_all(runtime);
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
  // The slots still hold the addresses of the successful call, so the nulls below show that a
  // failed call clears even the slot whose name resolves.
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
