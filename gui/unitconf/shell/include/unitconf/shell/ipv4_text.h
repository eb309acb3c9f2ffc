// The configurator's strict reading of a dotted IPv4 address text.
#pragma once

#include <cstdint>
#include <string>

namespace unitconf {

// The address with its first number in the lowest byte, or -1 when the text is no address:
// not empty, at most 15 characters, only "0123456789.", exactly four parts of 1 to 3
// digits, each at most 255. With `reformat` a valid text is rewritten as "%d.%d.%d.%d"
// (leading zeros dropped); an invalid one stays as it is. *all_ones (optional) is set for
// 255.255.255.255, whose value is also -1, and cleared otherwise.
int32_t ParseIPv4Text(std::string* text, bool reformat, bool* all_ones = nullptr);

}  // namespace unitconf
