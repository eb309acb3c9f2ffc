// The device identifiers unitconf is started with, from its raw command-line text:
//
//   -L<path>                 an identifier file (the path may hold blanks; nothing trimmed):
//                            every line that is an identifier as a whole is one; the file is
//                            deleted afterwards when all its non-empty lines were identifiers
//   -d|<id>|<id> ...         blank-separated parts; pieces that are identifiers count
//
// An identifier is a DeviceId in the form the console writes: 39 characters, the serial
// part (15 printable characters), the MAC as 12 lower-case hexadecimal digits and the IPv4
// address as 12 decimal digits. A 39-character piece of some other text is none. Identifiers
// stay in the order read, duplicates included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace unitconf {

inline constexpr size_t kDeviceIdLength = 39;

std::vector<std::u16string> ParseDeviceIdCommandLine(const std::string& raw_command_line);

// Reads an identifier file as above (at most 65,534 identifiers, as many as a list holds)
// and deletes it when it held identifiers only; nothing when it cannot be opened.
std::vector<std::u16string> ReadDeviceIdFile(const std::string& path);

// Whether the text is an identifier in the console's form (above).
bool IsDeviceIdText(std::string_view text);

}  // namespace unitconf
