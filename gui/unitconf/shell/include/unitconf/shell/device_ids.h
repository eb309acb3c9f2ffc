// The device identifiers unitconf is started with, from its raw command-line text:
//
//   -L<path>                 an identifier file (the path may hold blanks; nothing trimmed),
//                            read in pieces of at most 39 characters, each ending at a line
//                            break or after 39 characters; every piece of exactly 39
//                            characters is an identifier; the file is deleted afterwards
//   -d|<id>|<id> ...         blank-separated parts; pieces of exactly 39 characters count
//
// Identifiers stay in the order read, duplicates included.
#pragma once

#include <string>
#include <vector>

namespace unitconf {

inline constexpr size_t kDeviceIdLength = 39;

std::vector<std::u16string> ParseDeviceIdCommandLine(const std::string& raw_command_line);

// Reads an identifier file as above and deletes it; nothing when it cannot be opened.
std::vector<std::u16string> ReadDeviceIdFile(const std::string& path);

}  // namespace unitconf
