// When a schedule record is due, and when two records are the same schedule. Pure rules over
// one record and the clock; the loop applies them to its table.
#pragma once

#include <ctime>

#include "prefstore/schedule_record.h"
#include "schedule_clock.h"

namespace taskclock {

using prefstore::ScheduleRecord;

// The due test of a clock record (timing type 0) at the local time `now`. A matching record
// whose fired flag is 0 sets it and is due; a record that no longer matches clears it (except
// a once record, whose flag stays). So a record starts its job once per matching minute, and
// a once record once.
bool TakeClockRecordDue(ScheduleRecord& record, time_t now, const ScheduleClock& clock);

// The local wall-clock minute of t: minutes since 1970-01-01 00:00 of the local calendar. It
// jumps when the local clock does (an hour forward or back at a daylight-saving change).
int64_t WallMinute(time_t t, const ScheduleClock& clock);

// True when a daily, weekly or monthly record matches a wall-clock minute strictly between
// `from` and `to`: a minute the local clock skipped when it jumped forward. Hourly records are
// not caught up (their next minute comes within the real hour); jumps of more than
// kLongestSkippedMinutes are no clock change and are not looked at.
inline constexpr int64_t kLongestSkippedMinutes = 180;
bool MatchesSkippedMinute(const ScheduleRecord& record, int64_t from, int64_t to);

// True when a clock record that matches now already ran at `last_run` in the hours before:
// the local hour was repeated as the clock went back. Hourly records run in every real hour;
// the longer kinds once a day at most.
bool RanBeforeRepeatedHour(const ScheduleRecord& record, time_t last_run, time_t now);

// The due test of an interval record (timing type 1): due when strictly more than its
// interval has passed since its reference time, which then becomes `now`.
bool TakeIntervalRecordDue(ScheduleRecord& record, time_t now);

// The interval of a record in seconds (0 for an unknown unit).
int64_t IntervalSeconds(const ScheduleRecord& record);

// The latest time at or before `reference` that the clock record prescribes; 0 for once
// records and unknown time kinds.
time_t PreviousOccurrence(time_t reference, const ScheduleRecord& record,
                          const ScheduleClock& clock);

// True when the new record is the same schedule as the old one, so that it takes over the
// old record's run state (fired flag, or reference time of an interval).
bool IsSameSchedule(const ScheduleRecord& old_record, const ScheduleRecord& new_record);

// Days of a month (month 0 to 11) in the Gregorian calendar.
int DaysInMonth(int year, int month);

}  // namespace taskclock
