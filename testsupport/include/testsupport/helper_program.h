// A helper program of the tests (a worker built beside the test binary) run as separate
// processes, for tests of several processes working on the same files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace testsupport {

class HelperProgram {
 public:
  explicit HelperProgram(std::string path) : path_(std::move(path)) {}

  // Starts the program with the arguments; false when it could not be started.
  bool Start(std::vector<std::string> args, plat::ProcessHandle* process) const {
    args.insert(args.begin(), path_);
    return plat::StartProcess(args, process) == 0;
  }

  // The exit code, or kNotFinished when the process did not end within the time.
  static int Wait(plat::ProcessHandle* process, int timeout_ms = 120000) {
    int code = kNotFinished;
    if (plat::WaitProcess(process, timeout_ms, &code) != 0) return kNotFinished;
    return code;
  }
  static constexpr int kNotFinished = -1000;

 private:
  std::string path_;
};

}  // namespace testsupport
