/*
 * Maps device character-set types to code pages, checks UTF-8 strictly by decoding each sequence,
 * and hands the conversion to UTF-16 to the platform layer.
 */
#include "text_conversion.h"

#include <cstdint>

#include "platform/text.h"

namespace textconv {

int CodePageOfCharsetType(int type) {
  switch (type) {
    case 12: case 18: return 28595;                   // ISO 8859-5
    case 13: return 936;
    case 14: return 932;
    case 15: case 16: case 17: case 19: return 28592;  // ISO 8859-2
    default:
      // Types 12 to 19 have all returned above, so this catches 1 to 11.
      if (type >= 1 && type <= 19) return 28591;       // ISO 8859-1
      return type;                                      // 0 or a code page number
  }
}

// An empty text is valid.
bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra;
    uint32_t value;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      value = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;  // truncated sequence
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = value << 6 | (next & 0x3F);
    }
    // Indexed by the number of continuation bytes, this rejects overlong forms: C0 80 decodes to
    // 0, below the 0x80 a two-byte sequence must reach. Surrogates and values above 0x10FFFF are
    // refused too.
    static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::u16string Utf16Of(const std::string& utf8) { return plat::ToUtf16(utf8, plat::kCpUtf8); }

}  // namespace textconv
