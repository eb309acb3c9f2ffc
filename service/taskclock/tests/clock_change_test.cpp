// The schedule loop in a time zone that changes its clock (Europe/Berlin): a daily, weekly or
// monthly job runs once in the night the clock goes back and right after the jump in the night
// it goes forward; an hourly job runs once in every real hour. And the scheduler's own lock:
// a second scheduler of the installation does not start.
#include <cstdlib>
#include <ctime>

#include "scheduler_fixture.h"
#include "testsupport/case_names.h"

namespace taskclock_test {
namespace {

using testsupport::PrintTo;

// The process's time zone for one test; the one before it comes back afterwards.
class ZoneForTest {
 public:
  explicit ZoneForTest(const char* zone) {
    const char* before = std::getenv("TZ");
    had_ = before != nullptr;
    if (had_) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForTest() {
    if (had_) {
      setenv("TZ", before_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string before_;
};

struct ChangeCase {
  const char* name;
  ScheduleRecord record;  // of task kind 0 (discovery); its times are Berlin's
  time_t from;            // UTC
  time_t until;
  std::vector<time_t> fires;
};

class ClockChangeTest : public SchedulerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ClockChangeTest, EachJobRunsOnceForItsLocalTime) {
  const ChangeCase& c = GetParam();
  ZoneForTest berlin("Europe/Berlin");
  clock_.UseSystemZone();
  WriteWithDefaults({c.record});
  StartAt(c.from);
  RunUntil(c.until);
  std::vector<std::string> expected, seen;
  for (time_t t : c.fires) expected.push_back(UtcText(t));
  for (time_t t : launcher_.TimesOf(kTaskDiscovery)) seen.push_back(UtcText(t));
  EXPECT_EQ(seen, expected);
}

// 2024-10-27: 03:00 CEST (01:00 UTC) becomes 02:00 CET, so 02:30 comes twice.
// 2024-03-31: 02:00 CET (01:00 UTC) becomes 03:00 CEST, so 02:30 never comes.
const ChangeCase kChangeCases[] = {
    {"DailyOnceWhenTheClockGoesBack", ClockRecord(0, kClockDaily, 2, 30),
     Utc(2024, 10, 26, 23, 0), Utc(2024, 10, 27, 3, 0), {Utc(2024, 10, 27, 0, 30)}},
    {"DailyRightAfterTheJumpForward", ClockRecord(0, kClockDaily, 2, 30),
     Utc(2024, 3, 30, 23, 0), Utc(2024, 3, 31, 3, 0), {Utc(2024, 3, 31, 1, 0)}},
    {"DailyOutsideTheChangedHourAsEveryDay", ClockRecord(0, kClockDaily, 4, 0),
     Utc(2024, 3, 30, 23, 0), Utc(2024, 3, 31, 3, 0), {Utc(2024, 3, 31, 2, 0)}},
    {"WeeklyOnTheSundayOfTheJumpForward", ClockRecord(0, kClockWeekly, 2, 15, 0, 0),
     Utc(2024, 3, 30, 23, 0), Utc(2024, 3, 31, 3, 0), {Utc(2024, 3, 31, 1, 0)}},
    {"MonthlyOnceWhenTheClockGoesBack", ClockRecord(0, kClockMonthly, 2, 45, 27),
     Utc(2024, 10, 26, 23, 0), Utc(2024, 10, 27, 3, 0), {Utc(2024, 10, 27, 0, 45)}},
    {"HourlyInEveryRealHourWhenTheClockGoesBack", ClockRecord(0, kClockHourly, 0, 30),
     Utc(2024, 10, 26, 23, 0), Utc(2024, 10, 27, 2, 59),
     {Utc(2024, 10, 26, 23, 30), Utc(2024, 10, 27, 0, 30), Utc(2024, 10, 27, 1, 30),
      Utc(2024, 10, 27, 2, 30)}},
    {"HourlyInEveryRealHourWhenTheClockJumps", ClockRecord(0, kClockHourly, 0, 30),
     Utc(2024, 3, 30, 23, 0), Utc(2024, 3, 31, 2, 59),
     {Utc(2024, 3, 30, 23, 30), Utc(2024, 3, 31, 0, 30), Utc(2024, 3, 31, 1, 30),
      Utc(2024, 3, 31, 2, 30)}},
};

INSTANTIATE_TEST_SUITE_P(Berlin, ClockChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, SecondSchedulerOfTheInstallationEndsAtStartUntilTheFirstStops) {
  WriteWithDefaults({});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RecordingReports second_reports;
  Scheduler second(SchedulePath(), clock_, launcher_, second_reports);
  EXPECT_FALSE(second.Start());
  ASSERT_EQ(second_reports.errors.size(), 1u);
  EXPECT_NE(second_reports.errors[0].find("another scheduler runs"), std::string::npos)
      << second_reports.errors[0];
  StopScheduler();
  EXPECT_TRUE(second.Start());
  second.Stop();
}

}  // namespace
}  // namespace taskclock_test
