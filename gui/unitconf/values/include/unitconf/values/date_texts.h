// Dates and times of day between the device's hex texts and the decimal fields the panes
// show: a time "hhmm" as the hex of its hour and minute bytes, and a date and time as the
// blank-padded hex text "%4x%2x%2x%2x%2x[%2x%2x%2x]%4x" (with or without a UTC offset).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace unitconf {

// The order of the three date fields: 0 year, month, day; 1 month, day, year; 2 day, month,
// year; any other value counts as 0.
using DateOrder = int32_t;

// The three date fields in the date order, then hour and minute, as decimal texts.
using DateFields = std::array<std::u16string, 5>;

// A UTC offset of hours * 100 + minutes, negative west of UTC; kNoUtcOffset: none carried.
inline constexpr int32_t kNoUtcOffset = -1;

// "1230" -> "0c1e": the decimal number n as "%02x%02x" of n / 100 and n % 100.
std::u16string TimeToHexText(const std::u16string& time);
// "0c1e" -> "1230": two hex pairs as "%02d%02d".
std::u16string HexTextToTime(const std::u16string& hex);

// Clamps the fields (read as 16-bit numbers, so -1 is 65535): year 1970 to 2100, month 1 to
// 12, day 1 to 31; an hour of 24 or more and a minute of 60 or more become 0.
bool NormalizeDateFields(DateFields* fields, DateOrder order);
// The fields as the device's hex text, with the offset part unless it is kNoUtcOffset.
bool DateFieldsToDateAndTime(const DateFields& fields, int32_t utc_offset, DateOrder order,
                             std::u16string* text);
// The hex text as fields (hour and minute "%02d"); *utc_offset (optional) kNoUtcOffset for
// a text of 17 characters or fewer.
bool DateAndTimeToDateFields(const std::u16string& text, DateOrder order, DateFields* fields,
                             int32_t* utc_offset = nullptr);

}  // namespace unitconf
