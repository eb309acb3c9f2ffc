// Pure helpers of the log schedule and mail pages: the one-line text of a schedule, the key
// filter of mail address edits, and the local collection time derived from a network log
// schedule.
#pragma once

#include <cstdint>
#include <string>

#include "prefstore/schedule_record.h"

namespace fleetdesk {

// The text of a schedule in the log pages' lists. `with_interval_time`: the local-devices
// dialog's form, which adds "(hh:mm)" of the record's 16-bit values at offsets 32 and 34 to
// an interval in hours.
std::u16string FormatScheduleText(const prefstore::ScheduleRecord& record, bool with_interval_time = false);

enum class MailAddressMode { kSingle, kList };
// Whether the typed character may reach a mail address edit holding `text`.
bool MailAddressKeyFilter(char16_t typed, const std::u16string& text, MailAddressMode mode);

// The time of a local collection schedule: the quarter hour before the one holding the
// network collection's time (hour and days wrap back over midnight). A monthly schedule on
// day 1 before 00:15 gives 00:00 on day 1.
struct ScheduleTime {
  int32_t day_of_month = 0;
  int32_t day_of_week = 0;   // 0 Sunday
  int32_t hour = 0;
  int32_t minute = 0;
  bool operator==(const ScheduleTime&) const = default;
};
ScheduleTime QuarterHourBefore(const ScheduleTime& time, bool monthly);

}  // namespace fleetdesk
