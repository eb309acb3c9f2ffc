// The rules on one record: the last time a clock record prescribes before a given time (the
// base of schedule recovery), and which records are the same schedule across a reload.
#include "scheduler_fixture.h"
#include "schedule_rules.h"
#include "testsupport/case_names.h"

namespace taskclock_test {
namespace {

using testsupport::PrintTo;

struct PreviousCase {
  const char* name;
  ScheduleRecord record;
  time_t reference;
  // 0 stands for "no earlier time", the result for a once record.
  time_t expected;
};

class PreviousOccurrenceTest : public ::testing::TestWithParam<PreviousCase> {};

// Two rows show the step back. Weekly on day 3 at 18:00, asked on Wednesday 2024-03-06 at 09:00,
// is still ahead that day, so the answer is a week earlier, 2024-02-28. Monthly on day 20, asked
// on 2024-01-06, gives 2023-12-20.
TEST_P(PreviousOccurrenceTest, IsTheLatestPrescribedTimeAtOrBeforeTheReference) {
  // Without UseSystemZone this clock converts in UTC, so the expected times do not depend on the
  // zone of the machine.
  const TestClock clock(0);
  ScheduleRecord r = GetParam().record;
  // ClockRecord leaves the second at 0. Setting 30 shows that the record's second is part of the
  // result, and lets the row with the reference 09:40:30 test exact equality: a time equal to the
  // reference counts as the previous one.
  r.second = 30;
  EXPECT_EQ(UtcText(PreviousOccurrence(GetParam().reference, r, clock)), UtcText(GetParam().expected));
}

// 2024-03-06 is a Wednesday.
const PreviousCase kPreviousCases[] = {
    {"HourlyEarlierThisHour", ClockRecord(2, kClockHourly, 0, 15), Utc(2024, 3, 6, 9, 40),
     Utc(2024, 3, 6, 9, 15, 30)},
    {"HourlyLaterThisHourGoesBackAnHour", ClockRecord(2, kClockHourly, 0, 50), Utc(2024, 3, 6, 0, 40),
     Utc(2024, 3, 5, 23, 50, 30)},
    {"DailyAtTheReferenceItself", ClockRecord(2, kClockDaily, 9, 40), Utc(2024, 3, 6, 9, 40, 30),
     Utc(2024, 3, 6, 9, 40, 30)},
    {"DailyLaterTodayGoesBackADayAcrossTheMonth", ClockRecord(2, kClockDaily, 22, 0),
     Utc(2024, 3, 1, 8, 0), Utc(2024, 2, 29, 22, 0, 30)},
    {"WeeklyEarlierThisWeek", ClockRecord(2, kClockWeekly, 8, 0, 0, 1), Utc(2024, 3, 6, 9, 0),
     Utc(2024, 3, 4, 8, 0, 30)},
    {"WeeklyTodayButLaterGoesBackAWeek", ClockRecord(2, kClockWeekly, 18, 0, 0, 3), Utc(2024, 3, 6, 9, 0),
     Utc(2024, 2, 28, 18, 0, 30)},
    {"MonthlyEarlierThisMonth", ClockRecord(2, kClockMonthly, 1, 0, 5), Utc(2024, 3, 6, 9, 0),
     Utc(2024, 3, 5, 1, 0, 30)},
    {"MonthlyLaterThisMonthGoesBackAMonthAcrossTheYear", ClockRecord(2, kClockMonthly, 1, 0, 20),
     Utc(2024, 1, 6, 9, 0), Utc(2023, 12, 20, 1, 0, 30)},
    {"OnceHasNone", ClockRecord(2, kClockOnce, 1, 0, 5), Utc(2024, 3, 6, 9, 0), 0},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PreviousOccurrenceTest, ::testing::ValuesIn(kPreviousCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SameCase {
  const char* name;
  ScheduleRecord a;
  ScheduleRecord b;
  bool same;
};

class SameScheduleTest : public ::testing::TestWithParam<SameCase> {};

// The day, hour and minute arguments of each pair show which fields count. Hourly 3:10 and 7:10
// are the same because the hour is ignored, while daily 3:10 and 7:10 differ.
TEST_P(SameScheduleTest, ComparesOnlyWhatTheTimeKindUses) {
  EXPECT_EQ(IsSameSchedule(GetParam().a, GetParam().b), GetParam().same);
}

// The last four arguments of ClockRecord are hour, minute, day of month and day of week. For a
// once record 3:10 on day 4 equals 9:10 on day 20, since both have minute 10.
const SameCase kSameCases[] = {
    {"IntervalSameLength", IntervalRecord(1, kUnitMinutes, 5), IntervalRecord(1, kUnitMinutes, 5), true},
    {"IntervalOtherUnit", IntervalRecord(1, kUnitMinutes, 5), IntervalRecord(1, kUnitSeconds, 5), false},
    {"OtherTaskKind", IntervalRecord(1, kUnitMinutes, 5), IntervalRecord(3, kUnitMinutes, 5), false},
    {"HourlyIgnoresTheHour", ClockRecord(0, kClockHourly, 3, 10), ClockRecord(0, kClockHourly, 7, 10), true},
    {"DailyNeedsTheHour", ClockRecord(0, kClockDaily, 3, 10), ClockRecord(0, kClockDaily, 7, 10), false},
    {"WeeklyNeedsTheDay", ClockRecord(0, kClockWeekly, 3, 10, 0, 1), ClockRecord(0, kClockWeekly, 3, 10, 0, 2), false},
    {"MonthlyNeedsTheDay", ClockRecord(0, kClockMonthly, 3, 10, 4), ClockRecord(0, kClockMonthly, 3, 10, 5), false},
    {"OnceByItsMinuteAlone", ClockRecord(5, kClockOnce, 3, 10, 4), ClockRecord(5, kClockOnce, 9, 10, 20), true},
    {"ClockAgainstInterval", ClockRecord(1, kClockHourly, 0, 0), IntervalRecord(1, kUnitHours, 0), false},
};

INSTANTIATE_TEST_SUITE_P(Pairs, SameScheduleTest, ::testing::ValuesIn(kSameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taskclock_test
