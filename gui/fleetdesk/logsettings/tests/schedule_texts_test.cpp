// The log pages' pure helpers as tables: schedule texts, the mail address key filter and the
// local collection time.
#include <gtest/gtest.h>

#include <cstring>

#include "fleetdesk/logsettings/schedule_texts.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {
namespace {

// Expected wording is looked up in the catalog by id, so the tables check how the parts are put
// together and not the words themselves.
std::u16string T(const char* id) { return winkit::GetCatalogString(id); }

prefstore::ScheduleRecord Clock(uint16_t kind, uint16_t hour, uint16_t minute, uint16_t day_of_week = 0,
                                uint16_t day_of_month = 0) {
  prefstore::ScheduleRecord r{};
  r.timingType = prefstore::kTimingClock;
  r.clockKind = kind;
  r.hour = hour;
  r.minute = minute;
  r.dayOfWeek = day_of_week;
  r.dayOfMonth = day_of_month;
  return r;
}

prefstore::ScheduleRecord Interval(uint16_t unit, uint16_t count, uint16_t start_hour = 0, uint16_t start_minute = 0) {
  prefstore::ScheduleRecord r{};
  r.timingType = prefstore::kTimingInterval;
  r.intervalUnit = unit;
  r.intervalCount = count;
  const uint16_t start[2] = {start_hour, start_minute};
  // The start time goes in by byte position: the hour at byte 32 and the minute at byte 34, both
  // 16 bits. The row that expects (08:30) relies on the formatter finding it there.
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + 32, start, sizeof start);
  return r;
}

// The second argument picks the local form. Of the rows here the two forms differ just for the
// interval in hours, which gains its start time: 8 and 30 give (08:30).
TEST(ScheduleTextTest, EveryKindInBothForms) {
  const std::u16string every = T("MES000060001") + u" ";
  struct Case {
    prefstore::ScheduleRecord record;
    std::u16string network, local;
  };
  // An hourly clock shows its minute alone, so hour 7 is dropped and minute 5 gives :05. A count
  // of 1 takes another catalog word than 5 minutes or 30 seconds do. A one-time clock and the unit
  // 7 give an empty text.
  const Case cases[] = {
      {Clock(prefstore::kClockHourly, 7, 5), every + T("MES000060005") + u" **:05", every + T("MES000060005") + u" **:05"},
      {Clock(prefstore::kClockDaily, 6, 5), every + T("MES000060002") + u" 06:05", every + T("MES000060002") + u" 06:05"},
      {Clock(prefstore::kClockWeekly, 7, 5, 6), every + T("MES000060003") + u" " + T("MES000060017") + u" (07:05)",
       every + T("MES000060003") + u" " + T("MES000060017") + u" (07:05)"},
      {Clock(prefstore::kClockMonthly, 23, 59, 0, 15), every + T("MES000060004") + u" " + T("MES000060018") + u"15.) (23:59)",
       every + T("MES000060004") + u" " + T("MES000060018") + u"15.) (23:59)"},
      {Clock(prefstore::kClockOnce, 1, 1), u"", u""},
      {Interval(prefstore::kUnitHours, 2, 8, 30), every + u"2 " + T("MES000060006"), every + u"2 " + T("MES000060006") + u" (08:30)"},
      {Interval(prefstore::kUnitMinutes, 1), every + u"1 " + T("MES000060007"), every + u"1 " + T("MES000060007")},
      {Interval(prefstore::kUnitMinutes, 5), every + u"5 " + T("MES000060008"), every + u"5 " + T("MES000060008")},
      {Interval(prefstore::kUnitSeconds, 1), every + u"1 " + T("MES000060009"), every + u"1 " + T("MES000060009")},
      {Interval(prefstore::kUnitSeconds, 30), every + u"30 " + T("MES000060010"), every + u"30 " + T("MES000060010")},
      {Interval(7, 1), u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.network));
    EXPECT_EQ(FormatScheduleText(c.record), c.network);
    EXPECT_EQ(FormatScheduleText(c.record, true), c.local);
  }
}

TEST(MailAddressKeyFilterTest, SingleAndListMode) {
  using M = MailAddressMode;
  // 64 characters are the most that fit before the at sign: a 65th letter is refused, while the at
  // sign itself and a backspace still pass.
  const std::u16string local64(64, u'a');
  struct Case {
    const char* what;
    char16_t typed;
    std::u16string text;
    M mode;
    bool accepted;
  };
  // The text is what the edit holds before the key takes effect. In list mode a semicolon starts a
  // new address, so a dot right after it is refused and an at sign counts afresh. The long rows
  // hold 2 + 253 = 255 characters, where a letter is refused and a backspace is not.
  const Case cases[] = {
      {"dot at the start", u'.', u"", M::kSingle, false},
      {"at sign at the start", u'@', u"", M::kSingle, false},
      {"letter at the start", u'a', u"", M::kSingle, true},
      {"dot after a complete address in a list", u'.', u"a@b.c;", M::kList, false},
      {"letter after a complete address in a list", u'x', u"a@b.c;", M::kList, true},
      {"semicolon in single mode", u';', u"abc", M::kSingle, false},
      {"semicolon in list mode", u';', u"abc", M::kList, true},
      {"blank", u' ', u"abc", M::kList, false},
      {"angle bracket", u'<', u"abc", M::kSingle, false},
      {"backslash", u'\\', u"abc", M::kSingle, false},
      {"65th character before the at sign", u'b', local64, M::kSingle, false},
      {"at sign after 64 characters", u'@', local64, M::kSingle, true},
      {"backspace after 64 characters", u'\b', local64, M::kSingle, true},
      {"second at sign", u'@', u"a@b", M::kSingle, false},
      {"second at sign in the next address", u'@', u"a@b;c", M::kList, true},
      {"blank after the at sign", u' ', u"a@b", M::kSingle, true},
      {"letter at 255 characters", u'x', u"a@" + std::u16string(253, u'b'), M::kSingle, false},
      {"backspace at 255 characters", u'\b', u"a@" + std::u16string(253, u'b'), M::kSingle, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MailAddressKeyFilter(c.typed, c.text, c.mode), c.accepted) << c.what;
  }
}

TEST(QuarterHourBeforeTest, MovesToThePreviousQuarterWithItsWraps) {
  struct Case {
    const char* what;
    ScheduleTime in;
    bool monthly;
    ScheduleTime out;
  };
  // The fields are day of month, day of week, hour and minute. The rows fit a cut to the quarter
  // and then a step back of 15 minutes: 10:29 becomes 10:15 and then 10:00. Passing midnight moves
  // the weekday back too, 0 wrapping to 6, but on day 1 of a month 00:10 stops at 00:00.
  const Case cases[] = {
      {"00:05 Sunday", {0, 0, 0, 5}, false, {0, 6, 23, 45}},
      {"10:29", {0, 3, 10, 29}, false, {0, 3, 10, 0}},
      {"10:30", {0, 3, 10, 30}, false, {0, 3, 10, 15}},
      {"10:45", {0, 3, 10, 45}, false, {0, 3, 10, 30}},
      {"10:14", {0, 3, 10, 14}, false, {0, 3, 9, 45}},
      {"00:00 on day 15 of a month", {15, 2, 0, 0}, true, {14, 1, 23, 45}},
      {"00:10 on day 1 of a month", {1, 2, 0, 10}, true, {1, 2, 0, 0}},
      {"00:20 on day 1 of a month", {1, 2, 0, 20}, true, {1, 2, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(QuarterHourBefore(c.in, c.monthly), c.out) << c.what;
}

}  // namespace
}  // namespace fleetdesk
