// Schedules of "ovpschdl.dat": equality, renumbering, explanation texts, the tally text and
// damaged files.
#include <filesystem>

#include "common/shared_names.h"
#include "prefstore/schedule_record.h"
#include "store_fixture.h"

namespace {

using prefstore::ScheduleRecord;
using prefstore::ScheduleRequest;

// Sends schedule requests to the loaded store through its exports and checks both the result codes
// and the records that end up in the schedule file. Clock and Interval build the requests,
// Set_Schedule or Edit_Schedule takes them, and then Count asks the store for its number while
// Records reads the file behind its back. Result 0 alone does not prove that a schedule was
// written, since a request out of range gives 0 too, so the tests look at the count as well.
// Schedules pile up within a test, but the fixture's new installation starts the next one empty.
ScheduleRequest Clock(int task, int clock, int hour, int minute, int day_of_week = 0, int day_of_month = 0) {
  ScheduleRequest q{};
  q.taskKind = task;
  q.timingType = 0;
  q.clockKind = clock;
  q.hour = hour;
  q.minute = minute;
  q.dayOfWeek = day_of_week;
  q.dayOfMonth = day_of_month;
  return q;
}

// The clock fields stay zero from the value initialization. The count is an int, so a value one
// beyond 16 bits, such as 65536, reaches the store uncut.
ScheduleRequest Interval(int task, int unit, int count) {
  ScheduleRequest q{};
  q.taskKind = task;
  q.timingType = 1;
  q.intervalUnit = unit;
  q.intervalCount = count;
  return q;
}

class ScheduleTest : public StoreTest {
 protected:
  // Whole records only: the division drops a trailing fragment, and a file that is absent or empty
  // gives an empty vector. Callers that index the result must have stored enough schedules first.
  std::vector<ScheduleRecord> Records() {
    const std::string bytes = ReadUser(names::kScheduleFile);
    std::vector<ScheduleRecord> out(bytes.size() / sizeof(ScheduleRecord));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(ScheduleRecord));
    return out;
  }
  uint32_t Count() {
    // Starts at 99 so that a call which reports success without filling in the number is noticed.
    uint32_t count = 99;
    EXPECT_EQ(PREF(TimerManager_GetNumOfSchedule)(0, &count), 0);
    return count;
  }
  // Adds the schedule and asks for the text of the last one, so it works only for a request that
  // is appended. One equal to a stored schedule, or one that replaces an earlier record, would
  // fail here or explain another entry.
  std::string Explain(const ScheduleRequest& q) {
    EXPECT_EQ(PREF(Set_Schedule)(&q), 0);
    int32_t kind = -5;
    char text[256];
    // With no schedule stored this would wrap round to the largest uint32_t, which the cast turns
    // into -1.
    const uint32_t last = Count() - 1;
    EXPECT_EQ(PREF(TimerManager_GetExplainOfSetting)(0, int32_t(last), &kind, text), 0);
    EXPECT_EQ(kind, q.taskKind);
    return text;
  }
};

TEST_F(ScheduleTest, EqualSchedulesAreRefusedAndRangesChecked) {
  EXPECT_EQ(Count(), 0u);
  const ScheduleRequest daily = Clock(0, 1, 2, 30);
  EXPECT_EQ(PREF(Set_Schedule)(&daily), 0);
  EXPECT_EQ(Records()[0].recordNumber, 0);
  EXPECT_EQ(PREF(Set_Schedule)(&daily), -2);
  // Same task and time as the daily schedule, but another clock kind, so it is not equal to it and
  // is taken once.
  const ScheduleRequest monday = Clock(0, 2, 2, 30, 1);
  EXPECT_EQ(PREF(Set_Schedule)(&monday), 0);
  EXPECT_EQ(PREF(Set_Schedule)(&monday), -2);
  const ScheduleRequest day31 = Clock(2, 3, 4, 0, 0, 31);
  EXPECT_EQ(PREF(Set_Schedule)(&day31), 0);
  EXPECT_EQ(Count(), 3u);
  // Out of range: nothing written, result 0.
  for (const ScheduleRequest& bad : {Clock(2, 3, 4, 0, 0, 0), Clock(2, 3, 4, 0, 0, 32), Clock(0, 1, 24, 0),
                                     Clock(0, 1, 1, 60), Clock(0, 2, 1, 0, 7), Interval(1, 1, 0)}) {
    // The result is the same as for a stored schedule; an equal one would have given -2. The
    // unchanged count of 3 below shows that none of the six was kept.
    EXPECT_EQ(PREF(Set_Schedule)(&bad), 0);
  }
  EXPECT_EQ(Count(), 3u);
  const std::vector<ScheduleRecord> records = Records();
  EXPECT_EQ(records[1].dayOfWeek, 1);
  EXPECT_EQ(records[1].dayOfMonth, 0);   // fields of the other timing kinds stay zero
  EXPECT_EQ(records[2].dayOfMonth, 31);
  EXPECT_EQ(records[2].recordNumber, 2);
}

// Every field is taken up to and including the last value of its range, and refused one
// beyond: task kind 0..5, clock kind 0..4, hour 0..23, minute 0..59, day of week 0..6, day
// of month 1..31 (monthly), interval unit 0..2 and count 1..65535.
TEST_F(ScheduleTest, EachFieldIsTakenUpToTheLastValueOfItsRangeAndRefusedBeyond) {
  struct Case {
    const char* what;
    ScheduleRequest request;
    bool taken;
  };
  // All rows go into one file, so a row to be taken must differ from those taken before it, and
  // none uses task kind 1, whose new schedule replaces the old one. Of the 23 rows 11 are taken.
  const Case cases[] = {
      {"midnight", Clock(0, 1, 0, 0), true},
      {"hour 23, minute 59", Clock(0, 1, 23, 59), true},
      {"hour 24", Clock(0, 1, 24, 0), false},
      {"hour -1", Clock(0, 1, -1, 0), false},
      {"minute 60", Clock(0, 1, 22, 60), false},
      {"Sunday", Clock(0, 2, 1, 0, 0), true},
      {"Saturday", Clock(0, 2, 1, 0, 6), true},
      {"day of week 7", Clock(0, 2, 2, 0, 7), false},
      {"monthly on the 1st", Clock(0, 3, 1, 0, 0, 1), true},
      {"monthly on the 31st", Clock(0, 3, 1, 0, 0, 31), true},
      {"monthly on day 0", Clock(0, 3, 2, 0, 0, 0), false},
      {"monthly on day 32", Clock(0, 3, 2, 0, 0, 32), false},
      {"once, last clock kind", Clock(0, 4, 5, 0, 0, 31), true},
      {"clock kind 5", Clock(0, 5, 5, 0), false},
      {"every hour", Interval(0, 0, 1), true},
      {"every 65535 minutes", Interval(0, 1, 65535), true},
      {"every 65536 minutes", Interval(0, 1, 65536), false},
      {"no count", Interval(0, 1, 0), false},
      {"seconds, last unit", Interval(0, 2, 7), true},
      {"unit 3", Interval(0, 3, 7), false},
      {"local-device log collection, last task kind", Clock(5, 1, 3, 0), true},
      {"task kind 6", Clock(6, 1, 3, 0), false},
      {"task kind -1", Clock(-1, 1, 3, 0), false},
  };
  uint32_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PREF(Set_Schedule)(&c.request), 0);
    // The expected total runs along with the rows: after "hour 23, minute 59" it is 2, and it
    // stays 2 through the three refused rows that follow.
    count += c.taken ? 1 : 0;
    EXPECT_EQ(Count(), count);
  }
}

TEST_F(ScheduleTest, StatusRefreshHasOneScheduleAndEditsCountThemselvesAsEqual) {
  const ScheduleRequest every5 = Interval(1, 1, 5);
  const ScheduleRequest every10 = Interval(1, 1, 10);
  EXPECT_EQ(PREF(Set_Schedule)(&every5), 0);
  // Task kind 1 holds one schedule at most: the second request overwrites the first, so the count
  // stays 1 and the stored interval becomes 10.
  EXPECT_EQ(PREF(Set_Schedule)(&every10), 0);
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(Records()[0].intervalCount, 10);
  // The edited record is itself part of the comparison, so saving a schedule unchanged gives -2
  // instead of success.
  EXPECT_EQ(PREF(Edit_Schedule)(0, &every10), -2);
  const ScheduleRequest discovery = Clock(0, 1, 3, 0);
  EXPECT_EQ(PREF(Edit_Schedule)(0, &discovery), 0);   // none of that kind yet: added
  const ScheduleRequest moved = Clock(0, 1, 4, 15);
  // Now a discovery schedule exists, so the edit changes it in place: 3:00 becomes 4:15 and the
  // count stays at 2.
  EXPECT_EQ(PREF(Edit_Schedule)(0, &moved), 0);
  ASSERT_EQ(Count(), 2u);
  ScheduleRecord r{};
  // The position counts within the task kind, not within the file: position 0 finds the record
  // numbered 1, because record 0 is the status refresh.
  EXPECT_EQ(PREF(TimerManager_GetScheduleData)(0, 0, 0, &r), 0);
  EXPECT_EQ(r.hour, 4);
  EXPECT_EQ(r.recordNumber, 1);
  // r still holds hour 4 from the call before, so the zero hour below shows that the record was
  // overwritten even though nothing was found. The result is 0 all the same.
  EXPECT_EQ(PREF(TimerManager_GetScheduleData)(0, 0, 1, &r), 0);
  EXPECT_EQ(r.taskKind, 0);
  EXPECT_EQ(r.hour, 0);   // no second discovery schedule: zero-filled
}

TEST_F(ScheduleTest, DeletingRenumbersTheRest) {
  for (int hour : {1, 2, 3}) {
    const ScheduleRequest q = Clock(2, 1, hour, 0);
    ASSERT_EQ(PREF(Set_Schedule)(&q), 0);
  }
  // Takes out the first schedule of task kind 2, the one at 1:00. Those at 2:00 and 3:00 move up
  // and are numbered 0 and 1, so that number and position agree again.
  EXPECT_EQ(PREF(Delete_Schedule)(2, 0), 0);
  const std::vector<ScheduleRecord> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].recordNumber, 0);
  EXPECT_EQ(records[0].hour, 2);
  EXPECT_EQ(records[1].recordNumber, 1);
  // Two schedules are left, so position 5 does not exist; unlike a request out of range in
  // Set_Schedule, this is reported as a failure.
  EXPECT_EQ(PREF(Delete_Schedule)(2, 5), -1);
  EXPECT_EQ(LeftOverTemporaries(), "");
}

TEST_F(ScheduleTest, RecoveryFlagSpreadsToNewRecords) {
  const ScheduleRequest log = Clock(2, 1, 1, 0);
  ASSERT_EQ(PREF(Set_Schedule)(&log), 0);
  // Neither 0 nor 1, so the call must really write the flag for the checks to pass.
  char flag = 7;
  EXPECT_EQ(PREF(Get_ScheduleRecovery)(&flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(PREF(Set_ScheduleRecovery)(0x101), 0);   // only the low byte counts
  EXPECT_EQ(PREF(Get_ScheduleRecovery)(&flag), 0);
  EXPECT_EQ(flag, 1);
  // Added after the flag was set, so its record must carry the 1. The older record is not looked
  // at here.
  const ScheduleRequest discovery = Clock(0, 1, 1, 0);
  ASSERT_EQ(PREF(Set_Schedule)(&discovery), 0);
  EXPECT_EQ(Records()[1].recoveryFlag, 1);
}

TEST_F(ScheduleTest, ExplanationTexts) {
  struct Case {
    ScheduleRequest request;
    const char* text;
  };
  // The rows show what picks the text: clock kind 0 leaves the hour open as "**", kinds 1 to 3
  // name the day as needed, and kind 4 gives an empty text. For intervals the count matters too: 1
  // minute uses message 7, 5 minutes use message 8. The rows differ from one another because
  // Explain stores each of them.
  const Case cases[] = {
      {Clock(0, 0, 0, 5), "<!--OVP_MES:MES000060001--> <!--OVP_MES:MES000060005--> (**:05)"},
      {Clock(0, 1, 7, 3), "<!--OVP_MES:MES000060001--> <!--OVP_MES:MES000060002--> (07:03)"},
      {Clock(0, 2, 23, 59, 6),
       "<!--OVP_MES:MES000060001--> <!--OVP_MES:MES000060003--> <!--OVP_MES:MES000060017--> (23:59)"},
      {Clock(0, 3, 12, 0, 0, 15),
       "<!--OVP_MES:MES000060001--> <!--OVP_MES:MES000060004--> <!--OVP_MES:MES000060018-->15."
       "<!--OVP_MES:MES000060019--> (12:00)"},
      {Clock(0, 4, 12, 0, 3, 4), ""},
      {Interval(2, 1, 1), "<!--OVP_MES:MES000060001--> 1 <!--OVP_MES:MES000060007-->"},
      {Interval(3, 1, 5), "<!--OVP_MES:MES000060001--> 5 <!--OVP_MES:MES000060008-->"},
      {Interval(4, 0, 1), "<!--OVP_MES:MES000060001--> 1 <!--OVP_MES:MES000060005-->"},
      {Interval(5, 2, 30), "<!--OVP_MES:MES000060001--> 30 <!--OVP_MES:MES000060010-->"},
  };
  for (const Case& c : cases) EXPECT_EQ(Explain(c.request), c.text);
  int32_t kind = 0;
  char text[256] = "x";
  // Only nine schedules exist. Both outputs are filled beforehand with other values, so the checks
  // show that a failed call resets them to -1 and an empty text.
  EXPECT_EQ(PREF(TimerManager_GetExplainOfSetting)(0, 99, &kind, text), -1);
  EXPECT_EQ(kind, -1);
  EXPECT_STREQ(text, "");
}

TEST_F(ScheduleTest, TallyScheduleTextStopsAtTheFirstOtherClockKind) {
  // The first three give one part each, joined by "+". The discovery schedule is of another task
  // kind and adds nothing. Clock kind 0 then ends the text, so the daily 5:00 after it is missing
  // although it could be written. Hours are not padded, minutes are: 2:05.
  for (const ScheduleRequest& q : {Clock(4, 1, 2, 5), Clock(4, 2, 14, 30, 3), Clock(4, 3, 9, 0, 0, 28),
                                   Clock(0, 1, 1, 0), Clock(4, 0, 0, 10), Clock(4, 1, 5, 0)}) {
    ASSERT_EQ(PREF(Set_Schedule)(&q), 0);
  }
  char text[4096];
  EXPECT_EQ(PREF(Get_QMTallywaySchedule)(text), 0);
  EXPECT_STREQ(text, "D*/*/*_2:05+W3_14:30+D*/*/28_9:00");
}

TEST_F(ScheduleTest, BackupAndRestore) {
  const ScheduleRequest q = Clock(0, 1, 1, 0);
  ASSERT_EQ(PREF(Set_Schedule)(&q), 0);
  // Argument 1 makes the backup and 2 restores it. The schedule at 2:00, added in between, is gone
  // after the restore, and a second restore fails because the first one used the backup up.
  EXPECT_EQ(PREF(Backup_Schedule)(1), 0);
  const ScheduleRequest r = Clock(0, 1, 2, 0);
  ASSERT_EQ(PREF(Set_Schedule)(&r), 0);
  EXPECT_EQ(PREF(Backup_Schedule)(2), 0);
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(PREF(Backup_Schedule)(2), -1);
}

// A damaged file is never counted or appended to as it stands: it is kept aside as it was,
// and its sound schedules, renumbered, take its place.
TEST_F(ScheduleTest, ADamagedFileIsKeptAsideAndItsSoundSchedulesTakeItsPlace) {
  for (const ScheduleRequest& q : {Clock(0, 1, 2, 30), Interval(3, 1, 5)}) ASSERT_EQ(PREF(Set_Schedule)(&q), 0);
  const std::string sound = ReadUser(names::kScheduleFile);
  auto bytes_of = [](const std::vector<ScheduleRecord>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(ScheduleRecord));
  };
  std::vector<ScheduleRecord> late_hour = Records();
  // A copy of the first record with a fitting number, so the hour is its only flaw and only this
  // third record is dropped.
  late_hour.push_back(late_hour[0]);
  late_hour[2].recordNumber = 2;
  late_hour[2].hour = 24;
  std::vector<ScheduleRecord> misnumbered = Records();
  // Here the contents of both records are sound and only the number is wrong, so both are kept and
  // the second is numbered 1 again.
  misnumbered[1].recordNumber = 7;
  const struct Damage {
    const char* what;
    std::string bytes;
    uint32_t kept;
  } damages[] = {
      {"records of 0xFF only", std::string(3 * sizeof(ScheduleRecord), '\xff'), 0},
      {"a 0xFF record after the sound ones", sound + std::string(sizeof(ScheduleRecord), '\xff'), 2},
      {"a trailing fragment", sound + std::string(30, '\0'), 2},
      {"an hour of 24", bytes_of(late_hour), 2},
      {"a record numbered 7 at position 1", bytes_of(misnumbered), 2},
  };
  const std::string folder = install_->UserFolder();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Clears the copy set aside in the round before; otherwise the comparison with exactly one
    // kept file would fail from the second round on.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("ovpschdl_damaged_", 0) == 0) std::filesystem::remove(entry.path());
    }
    WriteUser(names::kScheduleFile, d.bytes);
    // Asking for the count is enough to start the repair; no write is needed. The checks that
    // follow rely on this call having come first.
    EXPECT_EQ(Count(), d.kept);
    std::vector<std::string> kept_aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("ovpschdl_damaged_", 0) == 0) kept_aside.push_back(ReadAll(entry.path()));
    }
    EXPECT_EQ(kept_aside, std::vector<std::string>{d.bytes});
    EXPECT_NE(ReadUser("settings_events.log").find("ovpschdl.dat was damaged"), std::string::npos);
    const ScheduleRequest next = Clock(2, 1, 5, 0);
    EXPECT_EQ(PREF(Set_Schedule)(&next), 0);
    const std::vector<ScheduleRecord> records = Records();
    // The new schedule follows the kept ones: one record after the file of 0xFF only, three in the
    // other rounds, numbered from 0 without a gap.
    ASSERT_EQ(records.size(), d.kept + 1);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].recordNumber, i);
    EXPECT_EQ(records.back().hour, 5);
  }
}

}  // namespace
