// Running the polling tools as processes of a private test installation.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/test_installation.h"

namespace tooltest {

// Starts the program of the installation and waits for it; its exit code, or -1000 when it
// cannot be started.
inline int RunTool(const std::vector<std::string>& args) {
  plat::ProcessHandle process;
  if (plat::StartProcess(args, &process, true) != 0) return -1000;
  int exit_code = 0;
  if (plat::WaitProcess(&process, 120000, &exit_code) != 0) return -1001;
  return exit_code;
}

// The libraries a full run needs; empty when all are staged, else the first missing one.
inline std::string MissingLibrary(const std::string& folder) {
  for (const char* name : {"snmpbroker", "mibsetkit", "oidcatalog", "prefstore", "textconv",
                           "rosterlib", "opsbridge"}) {
    if (!plat::FileExists(folder + name + ".so")) return name;
  }
  return std::string();
}

}  // namespace tooltest
