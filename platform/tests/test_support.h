// Shared fixture of the platform tests: a throw-away installation holding the helper
// program platform_child and the library platform_probe.so, plus small file and time helpers.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/test_installation.h"

namespace plat_test {

inline long long MonotonicNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Waits until the file exists (a child's "ready" mark); false after timeout_ms.
inline bool WaitForFile(const std::string& path, int timeout_ms = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!plat::FileExists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = std::make_unique<plat::TestInstallation>(PLATFORM_FIXTURE_DIR);
    ASSERT_TRUE(install_->ok());
  }
  void TearDown() override {
    for (plat::ProcessHandle& p : children_) {
      if (plat::ProcessRunning(&p)) kill(p.pid, SIGKILL);
      plat::WaitProcess(&p, -1, nullptr);
    }
    install_.reset();
  }

  // Starts platform_child with the arguments; the handle is reaped at tear-down.
  plat::ProcessHandle* StartChild(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"platform_child.exe"};
    all.insert(all.end(), args.begin(), args.end());
    children_.emplace_back();
    EXPECT_EQ(0, plat::StartProcess(all, &children_.back()));
    return &children_.back();
  }

  int RunChild(const std::vector<std::string>& args) {
    plat::ProcessHandle* p = StartChild(args);
    int code = -999;
    EXPECT_EQ(0, plat::WaitProcess(p, 30000, &code));
    return code;
  }

  std::string Path(const std::string& name) const { return install_->folder() + name; }

  std::unique_ptr<plat::TestInstallation> install_;
  std::deque<plat::ProcessHandle> children_;
};

}  // namespace plat_test
