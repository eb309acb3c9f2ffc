// The desktop's opener for tests (PELORIN_OPENER, in place of xdg-open): a script that
// appends each target it is handed as one line to a log file and ends with the exit code
// given; 3 is what xdg-open ends with when it finds no program for the target (no browser).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

// Writes the script; its path. A test that changes the exit code writes a script of another
// name: an opener still running never reads a rewritten script.
inline std::string WriteRecordingOpener(const std::string& script, const std::string& log, int exit_code = 0) {
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log << "'\nexit " << exit_code << "\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

// The same, installed as PELORIN_OPENER.
inline void UseRecordingOpener(const std::string& script, const std::string& log, int exit_code = 0) {
  ::setenv("PELORIN_OPENER", WriteRecordingOpener(script, log, exit_code).c_str(), 1);
}

}  // namespace testsupport
