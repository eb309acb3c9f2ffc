/*
 * Converts bytes to hex text and back. The two decoders differ on a bad digit: for "41zz"
 * HexPairsToBytes keeps the byte 0x41 and succeeds, while HexDigitsToBytes fails.
 */
#include "hex_text.h"

#include "common/hex_text.h"

namespace paramtool {
namespace {

int HexValue(char c) { return common::HexDigitValue(c); }

}  // namespace

std::string BytesToHex(const uint8_t* bytes, size_t count) {
  std::string text;
  text.reserve(count * 2);
  common::AppendHex(bytes, count, &text);
  return text;
}

bool HexPairsToBytes(std::string_view text, size_t max_bytes, std::string* bytes) {
  bytes->clear();
  // Written as i + 1 because size() - 1 would wrap around for an empty text. An odd last digit is
  // dropped: "abc" gives 0xAB.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) break;
    if (bytes->size() == max_bytes) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

// On false, bytes may still hold what was decoded before the failure, so callers must check the
// result.
bool HexDigitsToBytes(std::string_view text, size_t max_bytes, std::string* bytes) {
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    if (high < 0) return false;
    // Stands for an odd last digit by itself: "abc" gives 0xAB and then 0x0C.
    int value = high;
    if (i + 1 < text.size()) {
      const int low = HexValue(text[i + 1]);
      if (low < 0) return false;
      value = high * 16 + low;
    }
    // Tested only when a further byte is ready, so exactly max_bytes bytes still succeed.
    if (bytes->size() == max_bytes) return false;
    bytes->push_back(static_cast<char>(value));
  }
  return true;
}

}  // namespace paramtool
