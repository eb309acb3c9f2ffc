/*
 * Converts in both directions between the panes' decimal fields and the device's hex texts by way
 * of plain numbers. Going out, fields are picked by date order, cut to 16 bits and printed at
 * fixed widths; coming in, fixed slices are parsed and put back in that order. No state is kept
 * between calls. Encoding does not clamp, so NormalizeDateFields has to run first on typed input.
 */
#include "unitconf/values/date_texts.h"

#include <cstdio>
#include <string>

#include "unitconf/items/setting_info_reader.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

constexpr int32_t kMinusSign = 45;  // the character '-' as the offset's sign octet

// Positions of year, month and day inside a field array of the order.
struct DatePositions {
  int year, month, day;
};

// Order 1 holds month, day, year, so {2, 0, 1} finds the year at index 2, the month at 0 and the
// day at 1.
DatePositions PositionsOf(DateOrder order) {
  if (order == 1) return {2, 0, 1};
  if (order == 2) return {2, 1, 0};
  return {0, 1, 2};
}

// Widens char by char, which is right only for ASCII; the callers pass just digits, hex letters
// and blanks.
std::u16string Widen(const char* text) {
  const std::string s(text);
  return std::u16string(s.begin(), s.end());
}

// A decimal field cut to 16 bits, so a negative entry becomes a large number.
uint16_t Field16(const std::u16string& text) {
  return static_cast<uint16_t>(SettingInfoReader::NumberOf(text));
}

// The slice read as hex after leading blanks, up to the first non-hex character.
int32_t HexSlice(const std::u16string& text, size_t from, size_t length) {
  // A text too short for the slice reads as 0; without this test substr would throw for a start
  // past the end.
  if (from >= text.size()) return 0;
  return HexNumber(std::u16string_view(text).substr(from, length), true);
}

struct DateNumbers {
  uint16_t year, month, day, hour, minute;
};

DateNumbers ReadFields(const DateFields& fields, DateOrder order) {
  const DatePositions at = PositionsOf(order);
  return {Field16(fields[at.year]), Field16(fields[at.month]), Field16(fields[at.day]),
          Field16(fields[3]), Field16(fields[4])};
}

}  // namespace

std::u16string TimeToHexText(const std::u16string& time) {
  const int32_t n = SettingInfoReader::NumberOf(time);
  char text[32];
  std::snprintf(text, sizeof text, "%02x%02x", static_cast<unsigned>(n / 100),
                static_cast<unsigned>(n % 100));
  return Widen(text);
}

std::u16string HexTextToTime(const std::u16string& hex) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d", HexSlice(hex, 0, 2), HexSlice(hex, 2, 2));
  return Widen(text);
}

bool NormalizeDateFields(DateFields* fields, DateOrder order) {
  DateNumbers n = ReadFields(*fields, order);
  // A typed -1 arrives as 65535 and so becomes 2100, not 1970.
  n.year = n.year >= 2100 ? 2100 : n.year <= 1970 ? 1970 : n.year;
  n.month = n.month >= 12 ? 12 : n.month <= 1 ? 1 : n.month;
  n.day = n.day >= 31 ? 31 : n.day <= 1 ? 1 : n.day;
  if (n.hour >= 24) n.hour = 0;
  if (n.minute >= 60) n.minute = 0;
  const DatePositions at = PositionsOf(order);
  (*fields)[at.year] = DecimalText(n.year);
  (*fields)[at.month] = DecimalText(n.month);
  (*fields)[at.day] = DecimalText(n.day);
  (*fields)[3] = DecimalText(n.hour);
  (*fields)[4] = DecimalText(n.minute);
  return true;
}

bool DateFieldsToDateAndTime(const DateFields& fields, int32_t utc_offset, DateOrder order,
                             std::u16string* text) {
  const DateNumbers n = ReadFields(fields, order);
  char out[64];
  if (utc_offset == kNoUtcOffset) {
    // The widths are minimums: a month above 255 would take three digits and shift all that
    // follows. 2024-12-31 09:05 gives " 7e8 c1f 9 5   0", 16 characters.
    std::snprintf(out, sizeof out, "%4x%2x%2x%2x%2x%4x", n.year, n.month, n.day, n.hour,
                  n.minute, 0u);
  } else {
    const unsigned sign = utc_offset < 0 ? kMinusSign : 0;
    // Widened before negating, since the lowest int32_t has no positive counterpart. -530 splits
    // into sign 2d, hours 5 and minutes 1e.
    const int64_t magnitude = utc_offset < 0 ? -static_cast<int64_t>(utc_offset) : utc_offset;
    const auto minutes = static_cast<unsigned>(magnitude % 100);
    const auto hours = static_cast<unsigned>((magnitude - minutes) / 100);
    std::snprintf(out, sizeof out, "%4x%2x%2x%2x%2x%2x%2x%2x%4x", n.year, n.month, n.day,
                  n.hour, n.minute, sign, hours, minutes, 0u);
  }
  *text = Widen(out);
  return true;
}

bool DateAndTimeToDateFields(const std::u16string& text, DateOrder order, DateFields* fields,
                             int32_t* utc_offset) {
  const int32_t year = HexSlice(text, 0, 4);
  const int32_t month = HexSlice(text, 4, 2);
  const int32_t day = HexSlice(text, 6, 2);
  const int32_t hour = HexSlice(text, 8, 2);
  const int32_t minute = HexSlice(text, 10, 2);
  if (utc_offset != nullptr) {
    *utc_offset = kNoUtcOffset;
    // The form without an offset has 16 characters and the one with it 22, so the length tells
    // them apart. In the short form, position 12 starts the closing four-character field.
    if (text.size() > 17) {
      const int32_t offset = HexSlice(text, 14, 2) * 100 + HexSlice(text, 16, 2);
      *utc_offset = HexSlice(text, 12, 2) == kMinusSign ? -offset : offset;
    }
  }
  const DatePositions at = PositionsOf(order);
  (*fields)[at.year] = DecimalText(year);
  (*fields)[at.month] = DecimalText(month);
  (*fields)[at.day] = DecimalText(day);
  char two[16];
  // Hour and minute keep a leading zero, 9 becoming "09", while the date fields have none.
  std::snprintf(two, sizeof two, "%02d", hour);
  (*fields)[3] = Widen(two);
  std::snprintf(two, sizeof two, "%02d", minute);
  (*fields)[4] = Widen(two);
  return true;
}

}  // namespace unitconf
