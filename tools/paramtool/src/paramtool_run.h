// One paramtool run from its arguments to its exit code.
#pragma once

#include <string>
#include <vector>

namespace paramtool {

// args without the program name. Prints the version for "-ver".
int RunParamtool(const std::vector<std::string>& args);

}  // namespace paramtool
