// One run of discover: the stored search (the console's search, the scheduler's "-C"), or a
// request run over given entries (the add-device dialog's "-R -U", "-S", "-M").
#pragma once

#include <string>
#include <vector>

namespace discover {

inline constexpr char kVersionText[] = "1.00";

// Runs the command line (without the program name) and returns the exit code.
int RunDiscover(const std::vector<std::string>& args);

}  // namespace discover
