// 16-bit texts as the 8-bit ANSI texts of stored records and peers, cut to a field's size.
#pragma once

#include <cstddef>
#include <string>

namespace fleetdesk {

// The text in the ANSI code page, cut after the last whole character that ends within
// max_bytes (a two-byte character never loses one of its bytes).
std::string AnsiUpTo(const std::u16string& text, size_t max_bytes);

}  // namespace fleetdesk
