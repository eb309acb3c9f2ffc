// Dotted IPv4 texts and ranges as agents are added by address: "a.b.c.d" or two such
// addresses joined by "-". Parts may be missing ("10.0" is 10.0.0.0).
#pragma once

#include <cstdint>
#include <string>

namespace tally {

// Longest range that is added in one go.
inline constexpr int kMaxRangeCount = 9999;

// 0 when the text is an address or a range of two, -1 otherwise: up to four dot-separated
// decimal parts of at most four digits and a value of at most 255 each.
int CheckAddressRange(const std::string& text);
// The address after the given one ("%d.%d.%d.%d").
void NextAddress(std::string* address);
// last - first + 1; 0 when last is lower, the count is above 9999 or a text is malformed.
int CountAddressRange(const std::string& first, const std::string& last);

// The 32-bit value of an address text (first part highest); false when malformed.
bool AddressValue(const std::string& text, uint32_t* value);

}  // namespace tally
