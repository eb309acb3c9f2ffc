// A private installation in which a test runs the staged programs as real processes: the
// registry's "Install Dir" names it, its user folder exists, and recording stand-ins
// (outside/recorders) note their starts in its "started.log" (PELORIN_STUB_LOG).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry.h"
#include "platform/test_installation.h"

namespace testsupport {

class ProgramInstallation : public plat::TestInstallation {
 public:
  ProgramInstallation() {
    if (!ok()) return;
    std::string path = folder();
    path.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", path);
    ::mkdir(UserFolder().c_str(), 0777);
    setenv("PELORIN_STUB_LOG", StartedLog().c_str(), 1);
  }
  ~ProgramInstallation() { unsetenv("PELORIN_STUB_LOG"); }

  std::string StartedLog() const { return folder() + "started.log"; }
  // The lines the stand-ins wrote: "<program> <arguments>".
  std::string Started() const {
    std::ifstream in(StartedLog(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Puts a copy of the recorder in place of the program. The installation's file is a link
  // to the stage's and is removed first, never written through.
  void PutRecorder(const std::string& program, const std::string& recorder) const {
    std::filesystem::remove(folder() + program);
    std::filesystem::copy_file(recorder, folder() + program);
  }
};

}  // namespace testsupport
