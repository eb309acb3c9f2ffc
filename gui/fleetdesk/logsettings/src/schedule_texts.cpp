/*
 * Turns schedule records into display text, filters typing in mail address fields, and works out a
 * time one quarter-hour step earlier. The three functions share no state and depend only on their
 * arguments and, for the texts, on the catalog.
 */
#include "fleetdesk/logsettings/schedule_texts.h"

#include <cstdio>
#include <cstring>

#include "fleetdesk/discovery/methods_page.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

constexpr size_t kFilteredLength = 256;
constexpr size_t kAddressMaxLength = 255;
constexpr size_t kLocalPartMaxLength = 64;

std::u16string Format(const char* format, int a, int b) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return winkit::Widen(text);
}

bool Printable(char16_t c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::u16string FormatScheduleText(const prefstore::ScheduleRecord& record, bool with_interval_time) {
  if (record.timingType == prefstore::kTimingClock && record.clockKind == prefstore::kClockHourly) {
    // The format takes one number; snprintf ignores the extra 0. Minute 5 shows as **:05.
    return winkit::GetCatalogString("MES000060001") + u" " + winkit::GetCatalogString("MES000060005") + u" " +
           Format("**:%02d", record.minute, 0);
  }
  std::u16string text = ScheduleText(record);
  if (with_interval_time && !text.empty() && record.timingType == prefstore::kTimingInterval &&
      record.intervalUnit == prefstore::kUnitHours) {
    // Two 16-bit values are read by byte position, so this relies on the layout of ScheduleRecord.
    // Values 8 and 30 show as (08:30).
    uint16_t start[2];
    std::memcpy(start, reinterpret_cast<const uint8_t*>(&record) + 32, sizeof start);
    text += u" " + Format("(%02d:%02d)", start[0], start[1]);
  }
  return text;
}

bool MailAddressKeyFilter(char16_t typed, const std::u16string& whole, MailAddressMode mode) {
  const std::u16string text = whole.substr(0, kFilteredLength);
  const bool list = mode == MailAddressMode::kList;
  const size_t last_separator = list ? text.rfind(u';') : std::u16string::npos;
  const std::u16string current =
      last_separator == std::u16string::npos ? text : text.substr(last_separator + 1);
  if (current.find(u'@') != std::u16string::npos) {
    if (typed == u'@') return false;
    // Control characters such as backspace pass even at full length, so the text can still be
    // shortened.
    return text.size() < kAddressMaxLength || !Printable(typed);
  }
  const bool at_start = text.empty() || (list && last_separator != std::u16string::npos &&
                                         last_separator + 1 == text.size());
  if ((typed == u'.' || typed == u'@') && at_start) return false;
  // At 64 characters the local part is full, but @ is still let through to end it.
  if (Printable(typed) && typed != u'@' && current.size() >= kLocalPartMaxLength) return false;
  static constexpr char16_t kRefused[] = u" ()<>[],:\\";
  if (std::u16string_view(kRefused).find(typed) != std::u16string_view::npos) return false;
  if (typed == u';' && !list) return false;
  return true;
}

ScheduleTime QuarterHourBefore(const ScheduleTime& t, bool monthly) {
  ScheduleTime moved = t;
  if (t.minute >= 15) {
    // Goes to the start of the quarter before the current one: minute 37 gives (2 - 1) * 15 = 15,
    // and 15 gives 0.
    moved.minute = (t.minute / 15 - 1) * 15;
    return moved;
  }
  // Minutes 0 to 14 fall back into the hour before: 10:07 becomes 9:45.
  moved.minute = 45;
  if (t.hour > 0) {
    moved.hour = t.hour - 1;
    return moved;
  }
  // A monthly schedule on day 1 cannot move to the last day of the month before (a day of
  // month cannot name it): the local collection runs at 00:00 on day 1, still before it.
  if (monthly && t.day_of_month <= 1) {
    moved.hour = 0;
    moved.minute = 0;
    return moved;
  }
  // Back over midnight: the day before.
  moved.hour = 23;
  // Day 0 wraps to 6. So 00:05 on day 3 of the month becomes 23:45 on day 2.
  moved.day_of_week = t.day_of_week == 0 ? 6 : t.day_of_week - 1;
  if (t.day_of_month >= 2) moved.day_of_month = t.day_of_month - 1;
  return moved;
}

}  // namespace fleetdesk
