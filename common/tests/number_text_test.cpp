/*
 * Table tests for the number parsers, the IPv4 check and the file name helper, which work on plain
 * text and need no fixture. Each row runs under a trace of its text, so a failure names the input.
 */
#include <gtest/gtest.h>

#include "common/file_utils.h"
#include "common/number_text.h"

namespace {

// Expected results of the three parsers for one text: -1 means too many significant digits, -2 a
// text that is not a number. number11 is 64 bits wide because 9999999999 does not fit into 32.
struct NumberCase {
  const char* text;
  int number6;
  int64_t number11;
  int strict6;
};

TEST(NumberText, ParsersAgreeWithTheirDigitLimits) {
  const NumberCase cases[] = {
      {"12345", 12345, 12345, 12345},
      {"123456", -1, 123456, -1},        // a sixth significant digit
      {"012", 12, 12, 12},               // leading zeros do not count
      {"0000012345", 12345, 12345, 12345},
      {"x1", -2, -2, -2},
      {"12x", 12, 12, -2},               // strict: every character must be a digit
      {"", -2, -2, 0},                   // strict: the empty text is 0
      {"0", 0, 0, 0},
      {"9999999999", -1, 9999999999LL, -1},
      {"10000000000", -1, -1, -1},       // an eleventh significant digit
      {"255.1", 255, 255, -2},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse_Number6(c.text), c.number6);
    EXPECT_EQ(Parse_Number11(c.text), c.number11);
    EXPECT_EQ(Parse_NumberStrict6(c.text), c.strict6);
  }
}

// Empty parts pass, so even "..." is accepted, but there must be exactly three dots.
TEST(NumberText, CheckIPv4Text) {
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"127.168.0.1", 0},   {"127.168.0.256", -1}, {"1.2.3", -1},          {"1.2.3.4.5", -1},
      {"1..2.3", 0},        {"0.0.0.0", 0},        {"255.255.255.255", 0}, {"1.2.3.x", -1},
      {"001.002.003.0004", -1},  // more than 15 characters
      {"1.2.3.-4", -1},     {"...", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Check_IPv4Text(c.text), c.result);
  }
  EXPECT_EQ(Check_IPv4Text(nullptr), -1);
}

// Both kinds of slash separate, whatever the platform.
TEST(NumberText, FileNamePartTakesTheTextAfterTheLastSeparator) {
  EXPECT_STREQ(Get_FileNamePart("C:\\Prog\\user\\list.dat"), "list.dat");
  EXPECT_STREQ(Get_FileNamePart("/opt/pelorin/user/list.dat"), "list.dat");
  EXPECT_STREQ(Get_FileNamePart("list.dat"), "list.dat");
  EXPECT_STREQ(Get_FileNamePart("folder/"), "");
}

}  // namespace
