// The date, time and hex conversions with the examples the time panes rely on.
#include "unitconf/values/date_texts.h"

#include <gtest/gtest.h>

namespace unitconf {
namespace {

// The hour and minute are two hex digits each: 12 is 0c and 30 is 1e. Values below ten look the
// same in both forms, so "0905" is unchanged.
TEST(DateTextsTest, TimeOfDayBothWays) {
  EXPECT_EQ(TimeToHexText(u"1230"), u"0c1e");
  EXPECT_EQ(TimeToHexText(u"0905"), u"0905");
  EXPECT_EQ(HexTextToTime(u"0c1e"), u"1230");
  EXPECT_EQ(HexTextToTime(u"0905"), u"0905");
}

// Years are limited to 1970 to 2100. Month 13 becomes 12 and -1 wraps to 12, days stay within 1 to
// 31, and an hour or minute that is too large or unreadable becomes 0. The order gives the place
// of the year, month and day.
TEST(DateTextsTest, NormalizeClampsAndWraps) {
  struct Case {
    DateFields in;
    DateOrder order;
    DateFields out;
  } cases[] = {
      {{u"2150", u"13", u"40", u"25", u"61"}, 0, {u"2100", u"12", u"31", u"0", u"0"}},
      {{u"40", u"13", u"1969", u"1", u"2"}, 2, {u"31", u"12", u"1970", u"1", u"2"}},
      {{u"2024", u"-1", u"0", u"23", u"59"}, 0, {u"2024", u"12", u"1", u"23", u"59"}},
      {{u"7", u"4", u"2030", u"x", u""}, 1, {u"7", u"4", u"2030", u"0", u"0"}},
  };
  for (Case& c : cases) {
    EXPECT_TRUE(NormalizeDateFields(&c.in, c.order));
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(DateTextsTest, DateAndTimeTextsWithAndWithoutOffset) {
  const DateFields fields = {u"2024", u"5", u"17", u"9", u"30"};
  std::u16string text;
  ASSERT_TRUE(DateFieldsToDateAndTime(fields, kNoUtcOffset, 0, &text));
  // Blank-padded hex: " 7e8" is 2024, " 5" the month, "11" day 17, " 9" the hour and "1e" minute
  // 30.
  EXPECT_EQ(text, u" 7e8 511 91e   0");
  ASSERT_TRUE(DateFieldsToDateAndTime(fields, 900, 0, &text));
  EXPECT_EQ(text, u" 7e8 511 91e 0 9 0   0");
  ASSERT_TRUE(DateFieldsToDateAndTime(fields, -530, 0, &text));
  // Offsets are signed hhmm numbers: -530 is written as 2d, the code of '-', then 5 and 1e (30).
  EXPECT_EQ(text, u" 7e8 511 91e2d 51e   0");

  DateFields back;
  int32_t offset = 0;
  ASSERT_TRUE(DateAndTimeToDateFields(text, 2, &back, &offset));
  // The time comes back padded to two digits, although "9" was written.
  EXPECT_EQ(back, (DateFields{u"17", u"5", u"2024", u"09", u"30"}));
  EXPECT_EQ(offset, -530);
  ASSERT_TRUE(DateAndTimeToDateFields(u" 7e8 511 91e   0", 0, &back, &offset));
  EXPECT_EQ(offset, kNoUtcOffset);
  EXPECT_EQ(back, (DateFields{u"2024", u"5", u"17", u"09", u"30"}));
  // A sign other than '-' reads as east of UTC; a short text reads its missing slices as 0.
  ASSERT_TRUE(DateAndTimeToDateFields(u" 7e8 511 91e2b 51e   0", 1, &back, &offset));
  EXPECT_EQ(offset, 530);
  EXPECT_EQ(back[0], u"5");
  ASSERT_TRUE(DateAndTimeToDateFields(u" 7e8", 0, &back, nullptr));
  EXPECT_EQ(back, (DateFields{u"2024", u"0", u"0", u"00", u"00"}));
}

}  // namespace
}  // namespace unitconf
