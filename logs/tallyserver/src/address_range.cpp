/*
 * Turns dotted address texts into 32-bit numbers and does the range work on those. One parser
 * stops at the end of the text or at a dash, and its callers look at where it stopped to tell a
 * single address from a range.
 */
#include "address_range.h"

#include <cstdio>

namespace tally {

namespace {

constexpr int kMaxParts = 4;
constexpr int kMaxPartDigits = 4;
constexpr int kMaxPartValue = 255;

// Reads one address from text[*position] up to the end or a '-'.
bool ReadAddress(const std::string& text, size_t* position, uint32_t* value) {
  uint32_t parts[kMaxParts] = {};
  int part = 0, digits = 0;
  size_t i = *position;
  for (; i < text.size() && text[i] != '-'; ++i) {
    const char c = text[i];
    if (c == '.') {
      // The fourth dot is refused here, before parts[4] could be touched.
      if (++part >= kMaxParts) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kMaxPartDigits) return false;
      parts[part] = parts[part] * 10 + uint32_t(c - '0');
      // Checked after every digit, so a part never grows past 255 * 10 + 9 = 2559 and cannot
      // overflow.
      if (parts[part] > kMaxPartValue) return false;
    } else {
      return false;
    }
  }
  *position = i;
  *value = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
  return true;
}

}  // namespace

bool AddressValue(const std::string& text, uint32_t* value) {
  size_t position = 0;
  // The position check refuses a text that goes on with a dash.
  return ReadAddress(text, &position, value) && position == text.size();
}

int CheckAddressRange(const std::string& text) {
  size_t position = 0;
  uint32_t value = 0;
  if (!ReadAddress(text, &position, &value)) return -1;
  if (position == text.size()) return 0;
  ++position;  // the '-'
  return ReadAddress(text, &position, &value) && position == text.size() ? 0 : -1;
}

void NextAddress(std::string* address) {
  uint32_t value = 0;
  AddressValue(*address, &value);
  value += 1;
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF,
                (value >> 8) & 0xFF, value & 0xFF);
  *address = text;
}

int CountAddressRange(const std::string& first, const std::string& last) {
  uint32_t low = 0, high = 0;
  if (!AddressValue(first, &low) || !AddressValue(last, &high) || high < low) return 0;
  const uint64_t count = uint64_t(high) - low + 1;
  return count > uint64_t(kMaxRangeCount) ? 0 : int(count);
}

}  // namespace tally
