// The output file ("-out") of probewait, in the user folder.
#pragma once

#include <string>

namespace probewait {

// The mail test's one line "%d,%d,%d,%d\n" (result item, 0, 0, outcome); false when the file
// cannot be opened or written.
bool WriteMailOutcome(const std::string& name, int32_t result_id, int32_t outcome);

// Appends lines of the wireless search; false when the file cannot be opened or written.
bool AppendLines(const std::string& name, const std::string& lines);

}  // namespace probewait
