// The shell's opener for the commands' tests: a script, installed as PELORIN_OPENER, that
// appends each target it is given as one line to a log file.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fleetdesk_test {

inline void UseRecordingOpener(const std::string& script, const std::string& log) {
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log << "'\n";
  chmod(script.c_str(), 0755);
  setenv("PELORIN_OPENER", script.c_str(), 1);
}

}  // namespace fleetdesk_test
