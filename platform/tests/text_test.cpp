// Code pages and 16-bit text.
#include "platform/text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// "日本" in CP932.
const std::string kNihonCp932 = "\x93\xfa\x96\x7b";

// The environment belongs to the whole process, so both page variables are removed after each test
// and no value carries over into the next one.
class TextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("PELORIN_ANSI_CP");
    unsetenv("PELORIN_OEM_CP");
  }
};

// The variables are cleared here as well, because TearDown runs only after a test: values
// inherited from the shell would otherwise still hold in the first one.
TEST_F(TextTest, DefaultsAreUtf8AndOem437) {
  unsetenv("PELORIN_ANSI_CP");
  unsetenv("PELORIN_OEM_CP");
  EXPECT_EQ(plat::kCpUtf8, plat::AnsiCodePage());
  EXPECT_EQ(437, plat::OemCodePage());
  EXPECT_EQ(u"日本a", plat::ToUtf16("日本a"));
  EXPECT_EQ("日本a", plat::FromUtf16(u"日本a"));
  EXPECT_EQ(3u, plat::CharacterCount("日本a"));
}

TEST_F(TextTest, Cp932IsADoubleBytePage) {
  plat::SetAnsiCodePage(932);
  EXPECT_EQ(932, plat::AnsiCodePage());
  EXPECT_EQ(u"日本", plat::ToUtf16(kNihonCp932));
  EXPECT_EQ(kNihonCp932, plat::FromUtf16(u"日本"));
  // Page 0 as the target stands for the current ANSI page, here 932, so the UTF-8 text comes out
  // as the CP932 bytes.
  EXPECT_EQ(kNihonCp932, plat::ConvertCodePage("日本", plat::kCpUtf8, 0));
  EXPECT_EQ(3u, plat::CharacterCount(kNihonCp932 + "a"));
  EXPECT_EQ(2u, plat::CharacterCount(kNihonCp932, 932));
  // The bytes sit on both sides of each range edge: 0x81 to 0x9f and 0xe0 to 0xfc lead a pair,
  // while 0xa0 and 0xdf between them do not.
  struct Case {
    unsigned char byte;
    bool lead;
  } cases[] = {{0x80, false}, {0x81, true}, {0x9f, true}, {0xa0, false}, {0xdf, false},
               {0xe0, true},  {0xfc, true}, {0xfd, false}, {0x41, false}};
  for (const Case& c : cases) EXPECT_EQ(c.lead, plat::IsLeadByte(c.byte)) << int(c.byte);
  plat::SetAnsiCodePage(99999);  // unknown: kept as it was
  EXPECT_EQ(932, plat::AnsiCodePage());
}

TEST_F(TextTest, LeadBytesOfOtherPages) {
  EXPECT_TRUE(plat::IsLeadByte(0xc3, plat::kCpUtf8));
  EXPECT_FALSE(plat::IsLeadByte(0x83, plat::kCpUtf8));  // continuation byte
  EXPECT_FALSE(plat::IsLeadByte(0x41, plat::kCpUtf8));
  EXPECT_TRUE(plat::IsLeadByte(0xfe, 936));
  EXPECT_FALSE(plat::IsLeadByte(0xe9, 1252));
}

TEST_F(TextTest, UnconvertibleCharactersBecomeQuestionMarks) {
  EXPECT_EQ("a?b", plat::FromUtf16(u"a日b", 1252));
  // The literal is in two pieces because a hex escape takes every hex digit that follows, so
  // "\xffb" would be read as one escape.
  EXPECT_EQ(u"a?b", plat::ToUtf16("a\xff" "b", plat::kCpUtf8));
  EXPECT_EQ("\xe9", plat::FromUtf16(u"é", 1252));
  EXPECT_EQ("\x82", plat::ConvertCodePage("é", plat::kCpUtf8, 437));
}

TEST_F(TextTest, CodePageNames) {
  struct Case {
    int cp;
    const char* name;
  } cases[] = {{65001, "UTF-8"}, {932, "CP932"}, {936, "CP936"}, {949, "CP949"}, {950, "CP950"},
               {1252, "CP1252"}, {437, "CP437"}, {850, "CP850"}, {28591, "ISO-8859-1"}, {12345, ""}};
  for (const Case& c : cases) EXPECT_EQ(c.name, plat::CodePageName(c.cp)) << c.cp;
  for (int cp : {932, 936, 949, 950, 1250, 1251, 1252, 1253, 437, 850, 28591, 28595}) {
    EXPECT_EQ(u"A", plat::ToUtf16("A", cp)) << cp;  // iconv knows every name we give
  }
}

}  // namespace
