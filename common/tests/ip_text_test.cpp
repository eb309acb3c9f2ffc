/*
 * Checks conversion between IP addresses in text and in network-order bytes, plus the test for
 * reserved IPv6 ranges. Most IPv6 cases go through the parser first, so a parser failure also
 * shows up in the formatting and range tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/ip_text.h"

namespace {

// Parses and formats again, turning either failure into a marker text so that the comparison shows
// which step failed.
std::string Format6(const char* text) {
  uint8_t address[16];
  if (Parse_IPv6(text, address) != 0) return "<parse failed>";
  char buffer[kIPv6TextSize];
  return Format_IPv6(address, buffer, sizeof buffer) ? buffer : "<null>";
}

TEST(IpText, FormatIPv6CompressesTheFirstRunOfZeroGroups) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"2001:db8:0:0:0:0:0:1", "2001:DB8::1"},
      {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},
      {"1:0:2:3:4:5:6:7", "1:0:2:3:4:5:6:7"},
      {"1:0:0:0:0:0:0:0", "1::"},
      {"0:0:0:0:0:1:2:3", "::1:2:3"},
      {"::ffff:c000:201", "::FFFF:192.0.2.1"},
      {"::", "::"},
      {"::1", "::1"},
      {"::c000:201", "::192.0.2.1"},
      {"fe80::abcd:0:0:1", "FE80::ABCD:0:0:1"},
      {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Format6(c.in), c.out);
  }
}

TEST(IpText, ParseIPv6AcceptsOnlyCompleteAddresses) {
  const char* accepted[] = {"::", "::1", "1::", "1:2:3:4:5:6:7:8", "::ffff:1.2.3.4",
                            "1:2:3:4:5:6:1.2.3.4", "ABCD:ef01::", "1::2:3"};
  // A dotted tail counts as two groups, so seven groups before it make nine and are refused, while
  // six make exactly eight. A "::" after seven groups is refused as well.
  const char* refused[] = {"1:2:3:4:5:6:7:8:9", "1:::2",  "1::2::3", ":1:2:3:4:5:6:7",
                           "1:2:3:4:5:6:7:",   "",       "1:2:3",   "12345:1::",
                           "1:2:3:4:5:6:7:1.2.3.4", "::1.2.3", "g::1", "1:2:3:4:5:6:7::"};
  uint8_t address[16];
  for (const char* text : accepted) EXPECT_EQ(Parse_IPv6(text, address), 0) << text;
  for (const char* text : refused) EXPECT_EQ(Parse_IPv6(text, address), -1) << text;
  EXPECT_EQ(Parse_IPv6(nullptr, address), -1);
}

TEST(IpText, ParseIPv6PlacesTheGroups) {
  uint8_t address[16];
  ASSERT_EQ(Parse_IPv6("::ffff:1.2.3.4", address), 0);
  // The "::" fills the first ten bytes, ffff takes bytes 10 and 11, and the dotted part takes the
  // last four.
  const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(address, expected, 16), 0);
}

TEST(IpText, CheckIPv6Reserved) {
  // The pair 1f00::1 and 2000:: brackets a lower limit: the first is reserved, the second is not.
  // The all-zero address passes although ::1 and ::5 do not.
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"::", 0},   {"2001:db8::1", 0},  {"::1", -1}, {"::ffff:1.2.3.4", -1},
      {"ff02::1", -1}, {"::5", -1},     {"fe80::1", 0}, {"1f00::1", -1}, {"2000::", 0},
  };
  for (const auto& c : cases) {
    uint8_t address[16];
    ASSERT_EQ(Parse_IPv6(c.text, address), 0) << c.text;
    EXPECT_EQ(Check_IPv6Reserved(address), c.result) << c.text;
  }
}

TEST(IpText, ParseIPv4) {
  uint8_t address[4];
  // Leading zeros do not mean octal: 010 is read as 10, not 8.
  EXPECT_EQ(Parse_IPv4("010.001.2.255", address), 0);
  EXPECT_EQ(address[0], 10);
  EXPECT_EQ(address[3], 255);
  for (const char* text : {"1.2.3", "1.2.3.4.5", "1..2.3", "256.1.1.1", "", "1.2.3.4 ", "a.b.c.d"})
    EXPECT_EQ(Parse_IPv4(text, address), -1) << text;
}

TEST(IpText, FormatRefusesSmallBuffers) {
  const uint8_t v4[4] = {192, 168, 0, 1};
  const uint8_t v6[16] = {0x20, 0x01};
  char buffer[64];
  // The size demanded is that of the longest possible address, 15 characters plus the terminator,
  // even though this one needs 12 bytes.
  EXPECT_EQ(Format_IPv4(v4, buffer, 15), nullptr);
  ASSERT_NE(Format_IPv4(v4, buffer, 16), nullptr);
  EXPECT_STREQ(buffer, "192.168.0.1");
  // The same rule holds for IPv6: 45 is refused although "2001::" would take 7 bytes.
  EXPECT_EQ(Format_IPv6(v6, buffer, 45), nullptr);
  ASSERT_NE(Format_IPv6(v6, buffer, 46), nullptr);
  EXPECT_STREQ(buffer, "2001::");
}

}  // namespace
