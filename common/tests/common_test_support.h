// Shared pieces of the common library's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/user_folder.h"
#include "platform/process.h"
#include "platform/test_installation.h"

namespace common_test {

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Waits up to 20 s for a file to appear.
inline bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 2000; ++i) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A throw-away installation that is the current folder; the cached installation prefix
// is forgotten so that each test sees its own.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear_InstallDirCache();
    install_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(install_->ok());
  }
  void TearDown() override {
    install_.reset();
    Clear_InstallDirCache();
  }
  std::string Path(const std::string& name) const { return install_->folder() + name; }

  std::unique_ptr<plat::TestInstallation> install_;
};

// Starts the peer program with arguments; the caller waits for it.
inline bool StartPeer(const std::vector<std::string>& args, plat::ProcessHandle* process) {
  std::vector<std::string> all = {COMMON_TEST_PEER};
  all.insert(all.end(), args.begin(), args.end());
  return plat::StartProcess(all, process, false) == 0;
}

inline int RunPeer(const std::vector<std::string>& args) {
  plat::ProcessHandle process;
  if (!StartPeer(args, &process)) return -1000;
  int exit_code = 0;
  if (plat::WaitProcess(&process, 60000, &exit_code) != 0) return -1001;
  return exit_code;
}

}  // namespace common_test
