// The schedule loop over its file, pass by pass on the test's clock: when each kind of
// record starts its job, what a start and a reload make of the file, schedule recovery, the
// write-back at stop, and the failures that must not stop the scheduling.
#include <sys/stat.h>

#include <chrono>

#include "scheduler_fixture.h"
#include "testsupport/case_names.h"

namespace taskclock_test {
namespace {

using testsupport::PrintTo;

// ---- Clock records: each fires once in its matching minute -------------------------------

struct ClockCase {
  const char* name;
  ScheduleRecord record;  // of task kind 0 (discovery)
  time_t from;
  // Inclusive: RunUntil still makes a pass when the clock stands exactly at this time.
  time_t until;
  std::vector<time_t> fires;
};

// SchedulerTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ClockRecordTest : public SchedulerTest, public ::testing::WithParamInterface<ClockCase> {};

// The two default records are of other task kinds, so the discovery starts come from the record
// under test alone. A minute holds 20 passes of 3 s, so a record that did not remember having
// fired would show up as many starts instead of one.
TEST_P(ClockRecordTest, FiresOnceInEachMatchingMinute) {
  const ClockCase& c = GetParam();
  WriteWithDefaults({c.record});
  StartAt(c.from);
  RunUntil(c.until);
  std::vector<std::string> expected, seen;
  for (time_t t : c.fires) expected.push_back(UtcText(t));
  for (time_t t : launcher_.TimesOf(kTaskDiscovery)) seen.push_back(UtcText(t));
  EXPECT_EQ(seen, expected);
}

// Starts are noted with the time of the pass. Most rows begin on a full minute, and 60 is a
// multiple of 3, so a pass falls on second 0 of the matching minute. The row beginning at 08:00:01
// shows the difference: its time on day 10 has passed, so it fires at the first pass with that odd
// second. Day 2 of the week is Tuesday, hence March 5 and 12. Day 31 becomes April 30, or February
// 29 or 28.
const ClockCase kClockCases[] = {
    {"DailyOnceAtItsMinute", ClockRecord(0, kClockDaily, 10, 0), Utc(2024, 3, 5, 9, 58),
     Utc(2024, 3, 6, 10, 3), {Utc(2024, 3, 5, 10, 0), Utc(2024, 3, 6, 10, 0)}},
    {"HourlyAtItsMinute", ClockRecord(0, kClockHourly, 0, 30), Utc(2024, 3, 5, 9, 0),
     Utc(2024, 3, 5, 11, 59), {Utc(2024, 3, 5, 9, 30), Utc(2024, 3, 5, 10, 30), Utc(2024, 3, 5, 11, 30)}},
    {"WeeklyOnItsDay", ClockRecord(0, kClockWeekly, 8, 15, 0, 2), Utc(2024, 3, 4, 8, 0),
     Utc(2024, 3, 13, 8, 30), {Utc(2024, 3, 5, 8, 15), Utc(2024, 3, 12, 8, 15)}},
    {"MonthlyDay31InAThirtyDayMonth", ClockRecord(0, kClockMonthly, 10, 0, 31),
     Utc(2024, 4, 29, 9, 0), Utc(2024, 5, 1, 11, 0), {Utc(2024, 4, 30, 10, 0)}},
    {"MonthlyDay31InAThirtyOneDayMonth", ClockRecord(0, kClockMonthly, 10, 0, 31),
     Utc(2024, 3, 29, 9, 0), Utc(2024, 4, 1, 11, 0), {Utc(2024, 3, 31, 10, 0)}},
    {"MonthlyDay31InFebruaryOfALeapYear", ClockRecord(0, kClockMonthly, 10, 0, 31),
     Utc(2024, 2, 27, 9, 0), Utc(2024, 3, 1, 11, 0), {Utc(2024, 2, 29, 10, 0)}},
    {"MonthlyDay31InFebruaryOfACommonYear", ClockRecord(0, kClockMonthly, 10, 0, 31),
     Utc(2023, 2, 26, 9, 0), Utc(2023, 3, 1, 11, 0), {Utc(2023, 2, 28, 10, 0)}},
    {"MonthlyDay29InFebruaryOfACommonYearUsesItsLastDay", ClockRecord(0, kClockMonthly, 10, 0, 29),
     Utc(2023, 2, 27, 9, 0), Utc(2023, 3, 1, 11, 0), {Utc(2023, 2, 28, 10, 0)}},
    {"OnceAtItsTimeAndNeverAgain", ClockRecord(0, kClockOnce, 12, 0, 10), Utc(2024, 3, 10, 11, 58),
     Utc(2024, 3, 10, 13, 0), {Utc(2024, 3, 10, 12, 0)}},
    {"OnceWhoseTimePassedFiresAtTheFirstPass", ClockRecord(0, kClockOnce, 12, 0, 10),
     Utc(2024, 3, 12, 8, 0, 1), Utc(2024, 3, 12, 9, 0), {Utc(2024, 3, 12, 8, 0, 1)}},
    {"OnceBeyondTheMonthsEndTakesItsLastDay", ClockRecord(0, kClockOnce, 12, 0, 31),
     Utc(2024, 4, 30, 11, 0), Utc(2024, 4, 30, 13, 0), {Utc(2024, 4, 30, 12, 0)}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ClockRecordTest, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, OnceRecordKeepsItsFiredFlagAcrossARestart) {
  WriteWithDefaults({ClockRecord(0, kClockOnce, 12, 0, 10)});
  StartAt(Utc(2024, 3, 12, 8, 0));
  RunUntil(Utc(2024, 3, 12, 8, 1));
  StopScheduler();
  // Index 2 is the first record after the two defaults that WriteWithDefaults puts in front.
  EXPECT_EQ(ReadRecords()[2].firedFlag, 1);

  StartAt(Utc(2024, 3, 12, 9, 0));
  RunUntil(Utc(2024, 3, 12, 9, 10));
  // The launcher belongs to the fixture and outlives the restart, so this list covers both runs.
  // The one start is from the first pass of the first run; without the stored flag the second run
  // would add one at 09:00.
  EXPECT_EQ(launcher_.TimesOf(kTaskDiscovery), std::vector<time_t>{Utc(2024, 3, 12, 8, 0)});
}

// ---- Interval records: strictly more than their length -----------------------------------

struct IntervalCase {
  const char* name;
  uint16_t unit;
  uint16_t count;
  // The first multiple of 3 s that is greater than the interval. For 5 minutes, the pass at 300 s
  // is not strictly more, so the job starts at 303 s.
  time_t first_after;  // seconds after the start
};

class IntervalRecordTest : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

// The first interval counts from the start of the scheduler and the next from the previous firing,
// so the delay adds up: a 6 s interval fires at 9 s and 18 s.
TEST_P(IntervalRecordTest, FiresOnlyAfterStrictlyMoreThanItsLength) {
  const IntervalCase& c = GetParam();
  WriteWithDefaults({IntervalRecord(kTaskDiscovery, c.unit, c.count)});
  const time_t start = Utc(2024, 3, 5, 9, 0);
  StartAt(start);
  // The last pass falls exactly on the second firing, so a third cannot occur and a late second
  // one would be missed.
  RunUntil(start + 2 * c.first_after);
  const std::vector<time_t> fires = launcher_.TimesOf(kTaskDiscovery);
  ASSERT_EQ(fires.size(), 2u);
  EXPECT_EQ(fires[0] - start, c.first_after);
  EXPECT_EQ(fires[1] - fires[0], c.first_after);
}

const IntervalCase kIntervalCases[] = {
    {"FiveMinutes", kUnitMinutes, 5, 303},
    {"OneHour", kUnitHours, 1, 3603},
    {"SixSecondsNotAtSix", kUnitSeconds, 6, 9},
    {"ThreeSecondsNotAtThree", kUnitSeconds, 3, 6},
};

INSTANTIATE_TEST_SUITE_P(Units, IntervalRecordTest, ::testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, UnknownIntervalUnitFiresAtEveryPassAndUnknownTimingNever) {
  ScheduleRecord odd_timing = IntervalRecord(kTaskLogCollection, kUnitMinutes, 1);
  odd_timing.timingType = 7;
  WriteWithDefaults({IntervalRecord(kTaskDiscovery, 9, 1), odd_timing});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 9, 0, 9));
  // Four passes run, at 0, 3, 6 and 9 s. At the first one 0 s have gone by, which is not strictly
  // more than 0, so three fire.
  EXPECT_EQ(launcher_.TimesOf(kTaskDiscovery).size(), 3u);  // an interval of 0 s
  EXPECT_TRUE(launcher_.TimesOf(kTaskLogCollection).empty());
}

// ---- The file at start ---------------------------------------------------------------------

TEST_F(SchedulerTest, MissingOrEmptyFileGetsTheTwoDefaultRecords) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    if (missing) {
      std::remove(SchedulePath().c_str());
    } else {
      WriteBytes("");
    }
    StartAt(Utc(2024, 3, 5, 9, 0));
    // Read before any pass has run: the start itself must have written the defaults.
    const std::vector<ScheduleRecord> file = ReadRecords();
    ASSERT_EQ(ReadBytes().size(), 2 * sizeof(ScheduleRecord));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(file[i].recordNumber, i);
      EXPECT_EQ(file[i].taskKind, i == 0 ? kTaskStatusRefresh : kTaskAgentCheck);
      EXPECT_EQ(file[i].timingType, kTimingInterval);
      EXPECT_EQ(file[i].intervalUnit, kUnitMinutes);
      EXPECT_EQ(file[i].intervalCount, 5);
    }
    struct stat st;
    ASSERT_EQ(::stat(SchedulePath().c_str(), &st), 0);
    // The empty file was created by WriteBytes with 0666 less the umask, so in that round the
    // start has to bring the mode to 0660 itself.
    EXPECT_EQ(st.st_mode & 0777, 0660u);  // the installation's accounts only
    // Ends this scheduler before the next round replaces the file under it.
    StopScheduler();
  }
}

struct RebuildCase {
  const char* name;
  std::vector<ScheduleRecord> file;
  std::vector<uint16_t> kinds_after;  // task kinds in file order after the start
};

class RebuildTest : public SchedulerTest, public ::testing::WithParamInterface<RebuildCase> {};

// Kind 1 is the status refresh and kind 3 the agent check. When one of them is missing, the other
// moves to the front as well: kinds 0, 3, 2 become 1, 3, 0, 2. When both are present the order
// stays, even with neither in front. Only kinds and numbers are compared, not the intervals of the
// defaults.
TEST_P(RebuildTest, MissingDefaultsGoInFrontAndEveryRecordIsRenumbered) {
  WriteSchedule(GetParam().file);
  StartAt(Utc(2024, 3, 5, 9, 0));
  const std::vector<ScheduleRecord> file = ReadRecords();
  ASSERT_EQ(file.size(), GetParam().kinds_after.size());
  for (size_t i = 0; i < file.size(); ++i) {
    EXPECT_EQ(file[i].recordNumber, i);
    EXPECT_EQ(file[i].taskKind, GetParam().kinds_after[i]) << i;
  }
  // The table in memory has as many records as the rebuilt file.
  EXPECT_EQ(scheduler_->table().size(), file.size());
}

const RebuildCase kRebuildCases[] = {
    {"NeitherDefault", {ClockRecord(0, kClockDaily, 1, 0), ClockRecord(2, kClockWeekly, 2, 0)}, {1, 3, 0, 2}},
    {"NoStatusRefresh",
     {ClockRecord(0, kClockDaily, 1, 0), IntervalRecord(3, kUnitHours, 2), ClockRecord(2, kClockDaily, 2, 0)},
     {1, 3, 0, 2}},
    {"NoAgentCheck", {ClockRecord(2, kClockDaily, 1, 0), IntervalRecord(1, kUnitMinutes, 9)}, {1, 3, 2}},
    {"BothPresentStaysAsItIs",
     {ClockRecord(0, kClockDaily, 1, 0), IntervalRecord(3, kUnitHours, 2), IntervalRecord(1, kUnitMinutes, 9)},
     {0, 3, 1}},
};

INSTANTIATE_TEST_SUITE_P(Files, RebuildTest, ::testing::ValuesIn(kRebuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The record count is taken from the number of the last record plus one, and it must agree with
// the size of the file. A mismatch is reported once and ends the start; the defaults are for a
// missing or empty file.
TEST_F(SchedulerTest, FileWhoseCountDoesNotFitItsSizeStopsTheStart) {
  std::vector<ScheduleRecord> records = {DefaultStatusRefreshRecord(), DefaultAgentCheckRecord()};
  records[1].recordNumber = 9;  // claims ten records
  WriteBytes(std::string(reinterpret_cast<const char*>(records.data()), 2 * sizeof(ScheduleRecord)));
  clock_.Set(Utc(2024, 3, 5, 9, 0));
  // Built by hand because the fixture's StartAt asserts that the start succeeds.
  Scheduler scheduler(SchedulePath(), clock_, launcher_, reports_);
  EXPECT_FALSE(scheduler.Start());
  EXPECT_EQ(reports_.errors.size(), 1u);
}

TEST_F(SchedulerTest, TimerLockBusyAtStartStopsTheServiceAfterThreeTries) {
  LockHandle held = Lock_GlobalMutex(names::kScheduleChangeLock);
  clock_.Set(Utc(2024, 3, 5, 9, 0));
  Scheduler scheduler(SchedulePath(), clock_, launcher_, reports_);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(scheduler.Start());
  const auto waited = std::chrono::steady_clock::now() - before;
  // Three tries have two pauses of 500 ms between them, so about 1000 ms pass. The lower bound
  // leaves room for timer rounding and the upper one for a loaded machine.
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  Release_GlobalMutex(&held);
  // A start that gave up must not leave the change block behind, or a console could set bytes that
  // no scheduler reads.
  EXPECT_EQ(plat::OpenSharedBlock(names::kScheduleChangeBlock), nullptr);
}

// ---- Reload ----------------------------------------------------------------------------------

struct ReloadCase {
  const char* name;
  int byte;                  // the change byte set 200 s after the start
  time_t refresh_after;      // first status refresh, seconds after the start
};

class ReloadTest : public SchedulerTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadTest, IntervalsKeepRunningUnlessTheirByteRestartsThem) {
  WriteWithDefaults({});
  const time_t start = Utc(2024, 3, 5, 9, 0);
  StartAt(start);
  // The last pass here is at 198 s and leaves the clock at 201 s. The pass at 201 s is therefore
  // the first to see the change byte, and a restarted 5 minute interval fires at 201 + 303 = 504
  // s, still within the 600 s of the second run.
  RunUntil(start + 198);
  SignalChange(GetParam().byte);
  RunUntil(start + 600);
  ASSERT_FALSE(launcher_.TimesOf(kTaskStatusRefresh).empty());
  EXPECT_EQ(launcher_.TimesOf(kTaskStatusRefresh).front() - start, GetParam().refresh_after);
  // The agent check has no byte of its own: it keeps its interval either way.
  EXPECT_EQ(launcher_.TimesOf(kTaskAgentCheck).front() - start, 303);
}

const ReloadCase kReloadCases[] = {
    {"ByteOneRestartsTheStatusRefreshInterval", kStatusRefreshChanged, 201 + 303},
    {"ByteThreeOnlyReloads", kLocalLogChanged, 303},
    {"ByteZeroLeavesTheStatusRefreshRunning", kDiscoveryChanged, 303},
};

INSTANTIATE_TEST_SUITE_P(Bytes, ReloadTest, ::testing::ValuesIn(kReloadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ReloadTakesUpNewRecordsAndKeepsTheFiredFlagOfTheSameSchedule) {
  WriteWithDefaults({ClockRecord(0, kClockDaily, 10, 0)});
  StartAt(Utc(2024, 3, 5, 9, 59));
  // The job fired at 10:00:00 and the clock now stands at 10:00:33, so the reload happens inside
  // the same minute. That is the case where a lost fired flag would start the job twice.
  RunUntil(Utc(2024, 3, 5, 10, 0, 30));
  // The console adds a discovery at 10:01 and says so; the 10:00 record is the same
  // schedule as before and must not fire again in its minute.
  WriteWithDefaults({ClockRecord(0, kClockDaily, 10, 0), ClockRecord(0, kClockDaily, 10, 1)});
  SignalChange(kDiscoveryChanged);
  RunUntil(Utc(2024, 3, 5, 10, 3));
  EXPECT_EQ(launcher_.TimesOf(kTaskDiscovery),
            (std::vector<time_t>{Utc(2024, 3, 5, 10, 0), Utc(2024, 3, 5, 10, 1)}));
  EXPECT_EQ(scheduler_->table().size(), 4u);
}

// An empty file is treated differently here than at a start: a reload takes it as an empty table
// and does not put the defaults back. The run goes past 09:05, when the dropped hourly record
// would have fired.
TEST_F(SchedulerTest, ReloadOfAnEmptyFileRunsNothingAndStopWritesNothing) {
  WriteWithDefaults({ClockRecord(2, kClockHourly, 0, 5)});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 9, 1));
  WriteBytes("");
  SignalChange(kNetworkLogChanged);
  RunUntil(Utc(2024, 3, 5, 9, 30));
  EXPECT_TRUE(scheduler_->table().empty());
  EXPECT_TRUE(launcher_.TimesOf(kTaskLogCollection).empty());
  StopScheduler();
  EXPECT_EQ(ReadBytes(), "");
}

// A read that fails (a record count that does not fit the file, as a half-written file
// would show) keeps the old table; the change stays pending and the next pass reads again.
TEST_F(SchedulerTest, ReloadThatCannotReadTheFileIsTriedAgainAtTheNextPass) {
  WriteWithDefaults({});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 9, 0, 30));
  std::vector<ScheduleRecord> broken = {DefaultStatusRefreshRecord(), DefaultAgentCheckRecord(),
                                        ClockRecord(0, kClockDaily, 9, 2)};
  // The last number 7 claims eight records while the file holds three.
  broken[2].recordNumber = 7;
  WriteBytes(std::string(reinterpret_cast<const char*>(broken.data()), 3 * sizeof(ScheduleRecord)));
  SignalChange(kDiscoveryChanged);
  // These passes, from 09:00:33 to 09:01:00, each meet the broken file, and the table keeps its
  // two defaults.
  RunUntil(Utc(2024, 3, 5, 9, 1));
  EXPECT_EQ(scheduler_->table().size(), 2u);
  // The file is whole again; nobody sets a byte again.
  WriteWithDefaults({ClockRecord(0, kClockDaily, 9, 2)});
  // The first pass of this run, at 09:01:03, finds the change still pending and reads the file, in
  // time for the record of 09:02.
  RunUntil(Utc(2024, 3, 5, 9, 3));
  EXPECT_EQ(scheduler_->table().size(), 3u);
  EXPECT_EQ(launcher_.TimesOf(kTaskDiscovery), std::vector<time_t>{Utc(2024, 3, 5, 9, 2)});
}

// ---- Schedule recovery ---------------------------------------------------------------------

struct RecoveryCase {
  const char* name;
  time_t last_collection;
  // True when the last collection is not older than the latest prescribed time, so that recovery
  // has nothing to start.
  bool caught_up_at_start;
};

class RecoveryTest : public SchedulerTest, public ::testing::WithParamInterface<RecoveryCase> {};

// The latest 02:00 before the start at 09:00 is that of March 5. A collection on March 4, or a
// stored 0, is older and leads to one start at the first pass; one at 02:00:05 on March 5 is
// newer. The run ends at 12:00, before the next regular 02:00, so whatever is seen comes from
// recovery.
TEST_P(RecoveryTest, MissedNetworkLogCollectionIsCaughtUpOnceAtTheFirstPass) {
  ScheduleRecord log = ClockRecord(kTaskLogCollection, kClockDaily, 2, 0);
  log.recoveryFlag = 1;
  log.lastLogCollection = int32_t(GetParam().last_collection);
  WriteWithDefaults({log});
  const time_t start = Utc(2024, 3, 5, 9, 0);
  StartAt(start);
  RunUntil(Utc(2024, 3, 5, 12, 0));
  const std::vector<time_t> runs = launcher_.TimesOf(kTaskLogCollection);
  if (GetParam().caught_up_at_start) {
    EXPECT_TRUE(runs.empty());
  } else {
    EXPECT_EQ(runs, std::vector<time_t>{start});
  }
}

const RecoveryCase kRecoveryCases[] = {
    {"MissedThisNight", Utc(2024, 3, 4, 2, 0), false},
    {"NeverCollected", 0, false},
    {"CollectedThisNight", Utc(2024, 3, 5, 2, 0, 5), true},
};

INSTANTIATE_TEST_SUITE_P(Collections, RecoveryTest, ::testing::ValuesIn(kRecoveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, RecoveryIgnoresRecordsWithoutTheFlag) {
  // The same record as in the case of no collection at all, with recoveryFlag left at 0, so the
  // flag alone makes the difference.
  WriteWithDefaults({ClockRecord(kTaskLogCollection, kClockDaily, 2, 0)});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 10, 0));
  EXPECT_TRUE(launcher_.TimesOf(kTaskLogCollection).empty());
}

// ---- Stop ----------------------------------------------------------------------------------

TEST_F(SchedulerTest, StopWritesBackTheLastLogCollectionAndNothingElse) {
  // Both records fire at 09:05 and 10:05, so both change in memory. The file may show this for the
  // log collection only, and with the later of its two times.
  WriteWithDefaults({ClockRecord(kTaskLogCollection, kClockHourly, 0, 5),
                     ClockRecord(kTaskDiscovery, kClockHourly, 0, 5)});
  const std::string before = ReadBytes();
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 10, 6));
  StopScheduler();
  const std::string after = ReadBytes();
  ASSERT_EQ(after.size(), before.size());
  // The log record is the third in the file, behind the two defaults.
  const size_t at = 2 * sizeof(ScheduleRecord) + offsetof(ScheduleRecord, lastLogCollection);
  int32_t written = 0;
  std::memcpy(&written, after.data() + at, 4);
  EXPECT_EQ(written, Utc(2024, 3, 5, 10, 5));
  // The expected file is the old one with just these four bytes replaced, so the comparison covers
  // all the other bytes, including those of the discovery record.
  std::string expected = before;
  std::memcpy(expected.data() + at, &written, 4);
  EXPECT_EQ(after, expected);
}

// A change of another task read in after a network log collection: the collection's time
// is the scheduler's own until the stop writes it back, so the reload must not drop it for
// the older one the file still holds.
TEST_F(SchedulerTest, ReloadKeepsTheLastLogCollectionOfTheSameSchedule) {
  ScheduleRecord log = ClockRecord(kTaskLogCollection, kClockHourly, 0, 5);
  log.lastLogCollection = int32_t(Utc(2024, 3, 5, 8, 5));
  WriteWithDefaults({log});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 9, 6));
  // The copy of the record written here still carries 08:05, as a console that knows nothing of
  // the run at 09:05 would store it.
  WriteWithDefaults({log, ClockRecord(kTaskDiscovery, kClockDaily, 7, 0)});
  SignalChange(kDiscoveryChanged);
  RunUntil(Utc(2024, 3, 5, 9, 7));
  ASSERT_EQ(scheduler_->table().size(), 4u);
  // The newer time in memory wins over the 08:05 read from the file.
  EXPECT_EQ(scheduler_->table()[2].lastLogCollection, Utc(2024, 3, 5, 9, 5));
  EXPECT_EQ(launcher_.TimesOf(kTaskLogCollection), std::vector<time_t>{Utc(2024, 3, 5, 9, 5)});
  StopScheduler();
  ScheduleRecord stored;
  // The string returned by ReadBytes lives until the end of this statement, so the bytes are
  // copied before it goes away.
  std::memcpy(&stored, ReadBytes().data() + 2 * sizeof(ScheduleRecord), sizeof stored);
  EXPECT_EQ(stored.lastLogCollection, Utc(2024, 3, 5, 9, 5));
}

TEST_F(SchedulerTest, StopLeavesARecordThatMovedInTheFileAlone) {
  WriteWithDefaults({ClockRecord(kTaskLogCollection, kClockHourly, 0, 5)});
  StartAt(Utc(2024, 3, 5, 9, 0));
  RunUntil(Utc(2024, 3, 5, 9, 6));
  // The console replaced the record without the scheduler having read it yet.
  WriteWithDefaults({ClockRecord(kTaskDiscovery, kClockDaily, 7, 0)});
  const std::string before = ReadBytes();
  StopScheduler();
  // Position 2 now holds a discovery record. Writing the collection time there by position alone
  // would put it into another task's record, so the stop has to leave the file as it is.
  EXPECT_EQ(ReadBytes(), before);
}

// ---- A job that cannot be started ----------------------------------------------------------

TEST_F(SchedulerTest, JobThatCannotStartIsReportedAndSchedulingGoesOn) {
  launcher_.failing = {kTaskLogCollection};
  WriteWithDefaults({ClockRecord(kTaskLogCollection, kClockHourly, 0, 5)});
  const time_t start = Utc(2024, 3, 5, 9, 0);
  StartAt(start);
  RunUntil(Utc(2024, 3, 5, 9, 11));
  // The launcher notes a start before it reports failure, so a single entry shows that the failed
  // job is not tried again at the later passes of its minute.
  EXPECT_EQ(launcher_.TimesOf(kTaskLogCollection), std::vector<time_t>{Utc(2024, 3, 5, 9, 5)});
  // The run ends 660 s after the start, long enough for two status refreshes, one of them after
  // the failure at 300 s.
  EXPECT_EQ(launcher_.TimesOf(kTaskStatusRefresh),
            (std::vector<time_t>{start + 303, start + 606}));
  ASSERT_EQ(reports_.errors.size(), 1u);
  EXPECT_NE(reports_.errors[0].find("logrunner.exe -pro"), std::string::npos);
  StopScheduler();
  // The stored time is that of the attempt: it is set although the program could not be started.
  EXPECT_EQ(ReadRecords()[2].lastLogCollection, Utc(2024, 3, 5, 9, 5));
}

// Kinds 2 and 5 share one program and differ in the option -local alone. Kinds 4 and 6 have no
// command, so a caller has to expect null.
TEST_F(SchedulerTest, EveryTaskKindStartsItsOwnCommand) {
  struct Expected { int kind; const char* program; const char* options; };
  const Expected table[] = {{0, "discover.exe", "-C -pro -map"},
                            {1, "pollstat.exe", "-pro -map -service -light"},
                            {2, "logrunner.exe", "-pro"},
                            {3, "relaysend.exe", "-C"},
                            {5, "logrunner.exe", "-pro -local"}};
  for (const Expected& e : table) {
    const JobCommand* c = CommandForTask(e.kind);
    ASSERT_NE(c, nullptr) << e.kind;
    EXPECT_STREQ(c->program, e.program);
    EXPECT_STREQ(c->options, e.options);
  }
  EXPECT_EQ(CommandForTask(4), nullptr);
  EXPECT_EQ(CommandForTask(6), nullptr);
  // The program path is put in quotes, which keeps a folder with spaces in one piece; the options
  // follow unquoted. The folder is given with its closing slash.
  EXPECT_EQ(ProcessLauncher("/opt/pelorin/").CommandLine(*CommandForTask(0)),
            "\"/opt/pelorin/discover.exe\" -C -pro -map");
}

}  // namespace
}  // namespace taskclock_test
