// Lines of the parameter (command and result) files.
#include <gtest/gtest.h>

#include "parameter_line.h"

namespace paramtool {
namespace {

TEST(ParameterLine, Parsing) {
  // Only the first three commas separate fields, so the value may hold commas itself ("Tray 1,
  // upper"). A carriage return at the end is dropped, and an empty value is valid while an empty
  // index is not.
  const struct {
    const char* text;
    bool ok;
    int id, code;
    const char* index;
    const char* value;
  } cases[] = {
      {"512,9,3,Tray 1, upper", true, 512, 9, "3", "Tray 1, upper"},
      {"12,8,0,", true, 12, 8, "0", ""},
      {"12,-1,1.4,x\r", true, 12, -1, "1.4", "x"},
      {"-12,9,0,x", false, 0, 0, "", ""},    // negative item id
      {"12,9,,x", false, 0, 0, "", ""},      // empty index
      {"12,9,0", false, 0, 0, "", ""},       // no value field
      {"a,9,0,x", false, 0, 0, "", ""},
      {"12,x,0,x", false, 0, 0, "", ""},
      {"12 ,9,0,x", false, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    ParameterLine line;
    ASSERT_EQ(ParseParameterLine(c.text, &line), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(line.itemId, c.id) << c.text;
    EXPECT_EQ(line.code, c.code) << c.text;
    EXPECT_EQ(line.index, c.index) << c.text;
    EXPECT_EQ(line.value, c.value) << c.text;
  }
}

TEST(ParameterLine, FieldsOver2047CharactersAreRefused) {
  ParameterLine line;
  // The limit applies to a single field, not to the line: 2047 characters pass, and 2048 fail in
  // the value as in the index.
  EXPECT_TRUE(ParseParameterLine("1,9,0," + std::string(2047, 'v'), &line));
  EXPECT_FALSE(ParseParameterLine("1,9,0," + std::string(2048, 'v'), &line));
  EXPECT_FALSE(ParseParameterLine("1,9," + std::string(2048, '1') + ",v", &line));
}

TEST(ParameterLine, FormatAndCodes) {
  EXPECT_EQ(FormatParameterLine(465, 0, "2", "guest,net"), "465,0,2,guest,net\n");
  EXPECT_EQ(CodeAsWritten(9, true), 9);
  EXPECT_EQ(CodeAsWritten(9, false), 1);
  // Without "-pro" the codes 9 and -1 both become 1, so the file no longer tells an unsent line
  // from an unanswered one.
  EXPECT_EQ(CodeAsWritten(-1, false), 1);
  EXPECT_EQ(CodeAsWritten(0, false), 0);
}

}  // namespace
}  // namespace paramtool
