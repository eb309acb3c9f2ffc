/*
 * Converts bytes to lower-case hex text and back, and checks fixed-size text fields.
 */
#include "common/hex_text.h"

namespace common {

// The -1 for a non-digit lets ReadHexBytes reject a pair by sign.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(const uint8_t* bytes, size_t count, std::string* text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  text->reserve(text->size() + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    *text += kDigits[bytes[i] >> 4];
    *text += kDigits[bytes[i] & 0x0F];
  }
}

// Text beyond 2 * count characters is ignored. A bad digit stops the loop with the earlier bytes
// already written.
bool ReadHexBytes(const std::string& text, size_t count, uint8_t* bytes) {
  if (text.size() < 2 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    const int high = HexDigitValue(text[2 * i]);
    const int low = HexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

// Bytes from 0x80 up pass; an empty or all-zero field passes too.
bool IsZeroPaddedText(const uint8_t* bytes, size_t size) {
  size_t length = 0;
  while (length < size && bytes[length] != 0) {
    if (bytes[length] < 0x20 || bytes[length] == 0x7F) return false;
    ++length;
  }
  for (size_t i = length; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace common
