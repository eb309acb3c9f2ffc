// A throw-away installation for tests: a program folder holding (hard links to) every staged
// program, library and data file, its own registry hives, user folder and runtime folder.
// The constructor points this process at it (environment and current folder); the destructor
// removes it and restores the environment.
#pragma once
#include <string>

namespace plat {

class TestInstallation {
 public:
  // stage_dir: the staged installation to copy from; empty takes $PELORIN_STAGE_DIR.
  explicit TestInstallation(const std::string& stage_dir = "");
  ~TestInstallation();
  TestInstallation(const TestInstallation&) = delete;
  TestInstallation& operator=(const TestInstallation&) = delete;

  bool ok() const { return ok_; }
  const std::string& folder() const { return folder_; }        // with trailing '/'
  std::string UserFolder() const { return folder_ + "user/"; }
  const std::string& runtime_folder() const { return runtime_; }

 private:
  bool ok_ = false;
  std::string folder_;
  std::string runtime_;
  std::string saved_cwd_;
};

}  // namespace plat
