/*
 * Reads a column's background colour from the profile as RRGGBB text and packs it with red in the
 * lowest byte. For example, "ddffcc" becomes 0xCCFFDD. An index outside the table gives 0.
 */
#include "unitconf/shell/column_colors.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "winkit/app_profile.h"

namespace unitconf {

namespace {

struct ColourEntry {
  const char* key;
  const char* fallback;
};

// GetColumnColor's index is the position here, so reordering rows changes which colour a caller
// gets.
constexpr ColourEntry kColours[] = {
    {"ColumnBkColor_Default", "ffffff"},
    {"ColumnBkColor_NoConnect", "ffffff"},
    {"ColumnBkColor_Ready", "ddffcc"},
    {"ColumnBkColor_Warning", "ffdd66"},
    {"ColumnBkColor_Error", "ff9696"},
    {"ColumnBkColor_Unconfigured", "a0f0f0"},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number written by the leading hexadecimal digits of `digits` (0 when there are none).
uint32_t HexNumber(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    // Stops at the first other character: "1g" gives 1, "g1" gives 0.
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value & 0xFF;
}

std::string ProfileText(const ColourEntry& entry) {
  return winkit::AppProfile(kProfileKey).GetString(kProfileSection, entry.key, entry.fallback);
}

}  // namespace

uint32_t GetColumnColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kColours))) return 0;
  const std::string text = ProfileText(kColours[index]);
  const std::string_view view(text);
  const uint32_t red = HexNumber(view.substr(0, 2));
  // The min keeps substr from throwing on a text shorter than two characters; green is then 0.
  const uint32_t green = HexNumber(view.substr(std::min<size_t>(2, view.size()), 2));
  // Blue is the last two characters, whatever the length.
  const uint32_t blue = HexNumber(view.size() >= 2 ? view.substr(view.size() - 2) : view);
  return red | green << 8 | blue << 16;
}

}  // namespace unitconf
