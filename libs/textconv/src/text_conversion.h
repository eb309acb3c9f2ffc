// The text conversions behind textconv's exports, as plain functions.
#pragma once

#include <cstddef>
#include <string>

namespace textconv {

// Code page of a device character-set type of MakeUTF8String.
int CodePageOfCharsetType(int type);

// True when the text is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

// The UTF-16 form of a UTF-8 text.
std::u16string Utf16Of(const std::string& utf8);

}  // namespace textconv
