#include "schedule_rules.h"

namespace taskclock {
namespace {

using namespace prefstore;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool SameMinute(const ScheduleRecord& r, const std::tm& local) {
  return local.tm_hour == r.hour && local.tm_min == r.minute;
}

// A monthly record matches on its day, or on the month's last day when its day lies beyond
// the end of a shorter month.
bool MonthlyDayMatches(const ScheduleRecord& r, const std::tm& local) {
  if (local.tm_mday == r.dayOfMonth) return true;
  const int last = DaysInMonth(local.tm_year + 1900, local.tm_mon);
  return local.tm_mday == last && r.dayOfMonth > last;
}

// A once record's time in the current month: its day (clamped to the days the month has; a
// day 0 counts as the 1st), hour and minute, second 0.
time_t OnceTarget(const ScheduleRecord& r, const std::tm& local, const ScheduleClock& clock) {
  std::tm target = local;
  const int last = DaysInMonth(local.tm_year + 1900, local.tm_mon);
  const int day = r.dayOfMonth < 1 ? 1 : r.dayOfMonth;
  target.tm_mday = day > last ? last : day;
  target.tm_hour = r.hour;
  target.tm_min = r.minute;
  target.tm_sec = 0;
  return clock.FromLocal(target);
}

// Whether the record's time kind matches the local time; a once record is never "not
// matching", since its flag must survive.
enum class Match { kYes, kNo, kNever };

bool IsRepeatingKind(const ScheduleRecord& r) {
  return r.clockKind == kClockHourly || r.clockKind == kClockDaily ||
         r.clockKind == kClockWeekly || r.clockKind == kClockMonthly;
}

// The match of the repeating kinds (hourly, daily, weekly, monthly) at the local fields.
bool RepeatingMatch(const ScheduleRecord& r, const std::tm& local) {
  switch (r.clockKind) {
    case kClockHourly:
      return local.tm_min == r.minute;
    case kClockDaily:
      return SameMinute(r, local);
    case kClockWeekly:
      return SameMinute(r, local) && local.tm_wday == r.dayOfWeek;
    case kClockMonthly:
      return SameMinute(r, local) && MonthlyDayMatches(r, local);
    default:
      return false;
  }
}

Match ClockMatch(const ScheduleRecord& r, time_t now, const std::tm& local,
                 const ScheduleClock& clock) {
  if (IsRepeatingKind(r)) return RepeatingMatch(r, local) ? Match::kYes : Match::kNo;
  if (r.clockKind == kClockOnce) return now >= OnceTarget(r, local, clock) ? Match::kYes : Match::kNever;
  return Match::kNever;
}

// The longest time between two runs of a daily or longer record that a repeated local hour
// can bring: one run a day, so a second match within half a day is the same night's.
constexpr time_t kRepeatedHourWindow = 12 * 3600;

// The time of the fields, moved back by one step of the field when it lies after reference.
time_t AtOrBefore(std::tm fields, int std::tm::*field, int step, time_t reference,
                  const ScheduleClock& clock) {
  const time_t t = clock.FromLocal(fields);
  if (t <= reference) return t;
  fields.*field -= step;
  return clock.FromLocal(fields);
}

}  // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 0 || month > 11) return 31;
  return month == 1 && IsLeapYear(year) ? 29 : kDays[month];
}

bool TakeClockRecordDue(ScheduleRecord& r, time_t now, const ScheduleClock& clock) {
  const std::tm local = clock.ToLocal(now);
  switch (ClockMatch(r, now, local, clock)) {
    case Match::kNo:
      r.firedFlag = 0;
      return false;
    case Match::kNever:
      return false;
    case Match::kYes:
      if (r.firedFlag != 0) return false;
      r.firedFlag = 1;
      return true;
  }
  return false;
}

int64_t WallMinute(time_t t, const ScheduleClock& clock) {
  std::tm local = clock.ToLocal(t);
  const int64_t seconds = int64_t(timegm(&local));
  return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
}

bool MatchesSkippedMinute(const ScheduleRecord& r, int64_t from, int64_t to) {
  // An hourly record keeps running once in every real hour, as a wildcard hour does in cron.
  if (!IsRepeatingKind(r) || r.clockKind == kClockHourly) return false;
  if (to - from - 1 > kLongestSkippedMinutes) return false;
  for (int64_t minute = from + 1; minute < to; ++minute) {
    const time_t wall = time_t(minute * 60);
    std::tm fields{};
    if (gmtime_r(&wall, &fields) != nullptr && RepeatingMatch(r, fields)) return true;
  }
  return false;
}

bool RanBeforeRepeatedHour(const ScheduleRecord& r, time_t last_run, time_t now) {
  if (r.clockKind == kClockHourly || last_run <= 0) return false;
  return now >= last_run && now - last_run < kRepeatedHourWindow;
}

int64_t IntervalSeconds(const ScheduleRecord& r) {
  switch (r.intervalUnit) {
    case kUnitHours:
      return int64_t(r.intervalCount) * 3600;
    case kUnitMinutes:
      return int64_t(r.intervalCount) * 60;
    case kUnitSeconds:
      return int64_t(r.intervalCount);
    default:
      return 0;
  }
}

bool TakeIntervalRecordDue(ScheduleRecord& r, time_t now) {
  if (int64_t(now) - int64_t(r.lastIntervalRun) <= IntervalSeconds(r)) return false;
  r.lastIntervalRun = int32_t(now);
  return true;
}

time_t PreviousOccurrence(time_t reference, const ScheduleRecord& r, const ScheduleClock& clock) {
  std::tm fields = clock.ToLocal(reference);
  fields.tm_min = r.minute;
  fields.tm_sec = r.second;
  switch (r.clockKind) {
    case kClockHourly:
      return AtOrBefore(fields, &std::tm::tm_hour, 1, reference, clock);
    case kClockDaily:
      fields.tm_hour = r.hour;
      return AtOrBefore(fields, &std::tm::tm_mday, 1, reference, clock);
    case kClockWeekly:
      fields.tm_hour = r.hour;
      fields.tm_mday -= (fields.tm_wday - int(r.dayOfWeek) + 7) % 7;
      return AtOrBefore(fields, &std::tm::tm_mday, 7, reference, clock);
    case kClockMonthly:
      fields.tm_hour = r.hour;
      fields.tm_mday = r.dayOfMonth;
      return AtOrBefore(fields, &std::tm::tm_mon, 1, reference, clock);
    default:
      return 0;
  }
}

bool IsSameSchedule(const ScheduleRecord& a, const ScheduleRecord& b) {
  if (a.taskKind != b.taskKind || a.timingType != b.timingType) return false;
  if (a.timingType == kTimingInterval) {
    return a.intervalUnit == b.intervalUnit && a.intervalCount == b.intervalCount;
  }
  if (a.clockKind != b.clockKind || a.minute != b.minute) return false;
  switch (a.clockKind) {
    case kClockDaily:
      return a.hour == b.hour;
    case kClockWeekly:
      return a.hour == b.hour && a.dayOfWeek == b.dayOfWeek;
    case kClockMonthly:
      return a.hour == b.hour && a.dayOfMonth == b.dayOfMonth;
    default:
      return true;
  }
}

}  // namespace taskclock
