// printf-style formatting of the old-style entry points' format and argument list, for
// 8-bit and 16-bit formats alike, with the conventions of the platform these programs come
// from: in an 8-bit format %s is an 8-bit text and %S or %ls a 16-bit one; in a 16-bit
// format %s and %ls are 16-bit texts and %S or %hs 8-bit ones (likewise %c and %C).
// Integer sizes follow the argument types: h, hh, l, ll, I64, I32, I, z, j, t; L for long
// double. %n is consumed and ignored, a null text prints "(null)", and an unknown conversion
// ends the formatting (the rest of the format is copied as it stands, since the type of its
// argument cannot be known).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace tracelog {

// 8-bit texts (of any code page) are copied byte for byte; 16-bit texts become UTF-8.
// At most maxBytes bytes.
std::string FormatNarrow(const char* format, va_list arguments, std::size_t maxBytes);

// 8-bit texts are read as UTF-8. At most maxUnits 16-bit units.
std::u16string FormatWide(const char16_t* format, va_list arguments, std::size_t maxUnits);

}  // namespace tracelog
