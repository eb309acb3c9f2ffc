// The exports of textconv.so. It holds no state.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/export_guard.h"
#include "common/ip_text.h"
#include "platform/text.h"
#include "text_conversion.h"

// Turns IPv6 addresses to and from text, and text from one character encoding to another, behind
// plain C entry points. Each body runs inside GuardExport, whose first argument becomes the result
// when memory cannot be had. Failure codes differ from export to export, and in two of them a
// positive result is a length that did not fit.
#define TEXTCONV_EXPORT extern "C" __attribute__((visibility("default")))

TEXTCONV_EXPORT int Get_VersionInfo(double* version) {
  return common::GuardExport(-1, [&]() -> int {
    if (version) *version = 1.55;
    return 0;
  });
}

TEXTCONV_EXPORT int Check_IPv6Address(const unsigned char* address) {
  return common::GuardExport(-1, [&]() -> int { return Check_IPv6Reserved(address); });
}

TEXTCONV_EXPORT int Inet_NtoP6(const unsigned char* address, char* buffer, int size) {
  return common::GuardExport(-1, [&]() -> int {
    // The check keeps a negative size from becoming a huge size_t. The result stays 0 even when
    // the buffer is too small and nothing is written.
    if (size > 0) Format_IPv6(address, buffer, static_cast<size_t>(size));
    return 0;
  });
}

TEXTCONV_EXPORT int Inet_PtoN6(const char* text, unsigned char* address) {
  return common::GuardExport(-1, [&]() -> int { return Parse_IPv6(text, address); });
}

TEXTCONV_EXPORT int MakeUTF8String(int type, const char* text, char* out, int size) {
  return common::GuardExport(-304, [&]() -> int {
    if (out == nullptr || size <= 0) return -10;
    if (text == nullptr || *text == '\0') {
      std::memset(out, 0, static_cast<size_t>(size));
      return 0;
    }
    int code_page = textconv::CodePageOfCharsetType(type);
    if (code_page != 0 && plat::CodePageName(code_page).empty()) return -302;
    // Memory that cannot be had ends the call through the guard with -304.
    std::u16string wide = plat::ToUtf16(text, code_page);
    if (wide.empty()) return 0;
    std::string utf8 = plat::FromUtf16(wide, plat::kCpUtf8);
    if (utf8.empty()) return -303;
    // Equality fails too, because the terminator needs a byte: a 5-byte result needs size 6, and
    // with size 5 the call returns 5 and leaves out untouched.
    if (utf8.size() >= static_cast<size_t>(size)) return static_cast<int>(utf8.size());
    std::memcpy(out, utf8.c_str(), utf8.size() + 1);
    return 0;
  });
}

TEXTCONV_EXPORT int UTF8ToAnsi(char* buffer, int size) {
  return common::GuardExport(0, [&]() -> int {
    if (buffer == nullptr || size <= 0) return 0;
    std::string converted;
    try {
      // The input is copied before the buffer is overwritten, and strnlen lets it come without a
      // terminator.
      converted = plat::ConvertCodePage(std::string(buffer, strnlen(buffer, static_cast<size_t>(size))),
                                        plat::kCpUtf8, plat::AnsiCodePage());
    } catch (const std::bad_alloc&) {
      converted.clear();  // the buffer is left holding an empty, terminated text
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    // One byte stays zero as the terminator, so four converted bytes in a buffer of 4 are cut to
    // three.
    size_t copy = converted.size() < static_cast<size_t>(size) ? converted.size() : static_cast<size_t>(size) - 1;
    std::memcpy(buffer, converted.data(), copy);
    return 0;
  });
}

TEXTCONV_EXPORT int UTF8ToUnicode(const char* text, char* out, int size) {
  return common::GuardExport(-2, [&]() -> int {
    if (text == nullptr || *text == '\0') return -1;
    // Memory that cannot be had ends the call through the guard with -2.
    std::string utf8(text);
    if (!textconv::IsValidUtf8(utf8)) return -1;
    std::u16string wide = textconv::Utf16Of(utf8);
    if (wide.empty()) return -1;
    size_t used = 0, needed = 0;
    bool all_written = true;
    if (out != nullptr && size > 0) out[0] = '\0';
    for (char16_t unit : wide) {
      char reference[16];
      int length = std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(unit));
      needed += static_cast<size_t>(length);
      // After the first reference that does not fit, nothing more is written, but the loop goes on
      // to total the length.
      if (!all_written || out == nullptr || size <= 0) {
        all_written = false;
        continue;
      }
      size_t room = static_cast<size_t>(size) - used;
      // For "ab" and size 8, the first 5-character reference fits; the second finds room for 3, so
      // the result is 10.
      if (static_cast<size_t>(length) < room) {
        std::memcpy(out + used, reference, static_cast<size_t>(length) + 1);
        used += static_cast<size_t>(length);
      } else {
        all_written = false;
      }
    }
    // The length leaves out the terminator, so a retry needs one byte more.
    return all_written ? 0 : static_cast<int>(needed);
  });
}
