// One probewait run from its arguments to its exit code.
#pragma once

#include <string>
#include <vector>

namespace probewait {

int RunProbewait(const std::vector<std::string>& args);

}  // namespace probewait
