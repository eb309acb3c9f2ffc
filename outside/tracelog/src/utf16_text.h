// Conversions between the 16-bit texts of the W entry points and UTF-8, the form trace
// files are written in. Broken sequences become U+FFFD instead of failing: a trace line is
// worth keeping even when a byte in it is wrong.
#pragma once

#include <string>
#include <string_view>

namespace tracelog {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The length of a NUL-terminated 16-bit text.
std::size_t Utf16Length(const char16_t* text);

}  // namespace tracelog
