// RunStatusCheck: one pollstat run from its command line to its exit code.
#pragma once

#include <string>
#include <vector>

namespace pollstat {

// args: the command-line arguments without the program name. Returns the exit code
// (exit_codes.h); "-ver" prints the version text.
int RunStatusCheck(const std::vector<std::string>& args);

}  // namespace pollstat
