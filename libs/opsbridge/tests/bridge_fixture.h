// A private installation per test with opsbridge.so loaded from it.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "opsbridge/opsbridge_api.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"

// Turns one name into both the typed pointer and the lookup string: BRIDGE(Stop_Discovery) becomes
// Export<PFN_Stop_Discovery>("Stop_Discovery"). Export is a member of the fixture, so the macro
// works only inside its tests and subclasses.
#define BRIDGE(name) Export<PFN_##name>(#name)

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(install_->ok());
    std::string folder = install_->folder();
    // folder() ends in a separator, which is why file names are appended to it directly elsewhere;
    // the registry value is stored without it.
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    ::mkdir(install_->UserFolder().c_str(), 0777);
    stub_log_ = install_->folder() + "firmpush-calls.log";
    setenv("PELORIN_STUB_LOG", stub_log_.c_str(), 1);
    unsetenv("PELORIN_STUB_RESULTS");
    module_ = plat::LoadLibraryByName("opsbridge.dll");
    ASSERT_NE(module_, nullptr) << plat::LastLibraryError();
  }
  // googletest runs this even when an ASSERT ended SetUp early, hence the null check. The library
  // is unloaded before its installation goes away.
  void TearDown() override {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
    unsetenv("PELORIN_STUB_LOG");
    unsetenv("PELORIN_STUB_RESULTS");
    install_.reset();
  }

  template <class F>
  F Export(const char* name) {
    void* address = plat::GetLibraryExport(module_, name);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F>(address);
  }

  // Puts the recording firmware loader double in place of the real firmpush.so. The
  // installation holds a hard link to the staged library: it is removed, never written.
  void UseFirmpushDouble() {
    const std::string target = InstallFile("firmpush.so");
    std::remove(target.c_str());
    std::ifstream in(FIRMPUSH_DOUBLE, std::ios::binary);
    // The temporary stream closes at the end of this statement, so the copy is complete on disk
    // before it is checked or loaded.
    std::ofstream(target, std::ios::binary) << in.rdbuf();
    ASSERT_TRUE(Exists(target));
  }

  std::string UserFile(const std::string& name) const { return install_->UserFolder() + name; }
  std::string InstallFile(const std::string& name) const { return install_->folder() + name; }

  // Binary mode keeps CR LF and LF as given, which the byte-exact comparisons of rewritten files
  // depend on.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A missing file reads as an empty string; use Exists where the difference matters.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Exists(const std::string& path) { return std::ifstream(path).good(); }

  // Calls the firmpush double recorded, one line each ("export|arg|arg...").
  std::vector<std::string> FirmpushCalls() const {
    std::vector<std::string> calls;
    std::ifstream in(stub_log_);
    // rfind with position 0 is a prefix test, so the GET and PUT exports match as well. Without a
    // log file the loop does not run and the list is empty.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("FirmwareUpLoad", 0) == 0) calls.push_back(line);
    return calls;
  }

  std::unique_ptr<plat::TestInstallation> install_;
  void* module_ = nullptr;
  std::string stub_log_;
};
