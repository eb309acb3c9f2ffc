/*
 * Turns dotted IPv4 text into a 32-bit number with the first part in the lowest byte, and can
 * rewrite the text without leading zeros. Splitting and range checks come first, so text that
 * fails them stays untouched.
 */
#include "unitconf/shell/ipv4_text.h"

#include <array>
#include <cstdio>

namespace unitconf {

namespace {

constexpr size_t kMaxAddressText = 15;

// The four numbers of a text made of digits and dots only; false for any other form.
bool SplitParts(const std::string& text, std::array<uint32_t, 4>* parts) {
  if (text.empty() || text.size() > kMaxAddressText) return false;
  size_t part = 0;
  size_t digits = 0;
  uint32_t value = 0;
  for (char c : text) {
    if (c == '.') {
      if (digits == 0 || part == 3) return false;
      (*parts)[part++] = value;
      digits = 0;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      // Three digits keep the value at 999 or less, so it cannot overflow before the range check
      // below.
      if (++digits > 3) return false;
      value = value * 10 + static_cast<uint32_t>(c - '0');
    } else {
      return false;
    }
  }
  if (digits == 0 || part != 3) return false;
  (*parts)[3] = value;
  for (uint32_t p : *parts) {
    if (p > 255) return false;
  }
  return true;
}

}  // namespace

int32_t ParseIPv4Text(std::string* text, bool reformat, bool* all_ones) {
  if (all_ones != nullptr) *all_ones = false;
  std::array<uint32_t, 4> parts{};
  if (text == nullptr || !SplitParts(*text, &parts)) return -1;
  if (reformat) {
    char rewritten[kMaxAddressText + 1];
    std::snprintf(rewritten, sizeof rewritten, "%u.%u.%u.%u", parts[0], parts[1], parts[2],
                  parts[3]);
    *text = rewritten;
  }
  const uint32_t value = parts[0] | parts[1] << 8 | parts[2] << 16 | parts[3] << 24;
  if (value == 0xFFFFFFFFu && all_ones != nullptr) *all_ones = true;
  return static_cast<int32_t>(value);
}

}  // namespace unitconf
