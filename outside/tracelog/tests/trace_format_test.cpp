// The formatting of the old-style libraries' format and argument lists.
#include "trace_format.h"
#include "utf16_text.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using tracelog::FormatNarrow;
using tracelog::FormatWide;

// Checks FormatNarrow and FormatWide, which expand a printf-style format and a va_list into a
// string cut at a limit, and the conversions between UTF-8 and UTF-16. The variadic helpers Narrow
// and Wide turn a test's plain arguments into the va_list those functions take. Nothing compares
// the arguments with the format, so a call must pass the types its conversions read.
std::string Narrow(std::size_t limit, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatNarrow(format, arguments, limit);
  va_end(arguments);
  return text;
}

std::u16string Wide(std::size_t limit, const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = FormatWide(format, arguments, limit);
  va_end(arguments);
  return text;
}

// Counts characters of the result without a terminator: 2000 letters come back as exactly 1023.
constexpr std::size_t kLine = 1023;

TEST(TraceFormat, IntegersOfEverySize) {
  EXPECT_EQ(Narrow(kLine, "%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42), "42|   42|42   |00042|+42");
  EXPECT_EQ(Narrow(kLine, "%u %x %X %o %#x", 4000000000u, 255u, 255u, 8u, 255u),
            "4000000000 ff FF 10 0xff");
  EXPECT_EQ(Narrow(kLine, "%lld %I64d %I64u %llx", -5000000000ll, 1ll << 40,
                   18446744073709551615ull, 0x123456789abcull),
            "-5000000000 1099511627776 18446744073709551615 123456789abc");
  // Variadic arguments arrive as int, so h and hh narrow after reading: 70000 - 65536 = 4464, 257
  // - 256 = 1, 65537 - 65536 = 1.
  EXPECT_EQ(Narrow(kLine, "%hd %hhu %hu", 70000, 257, 65537), "4464 1 1");
  EXPECT_EQ(Narrow(kLine, "%ld %zu %zd %I32d %jd %td", -7l, std::size_t{9}, ssize_t{-3}, 11,
                   intmax_t{-12}, ptrdiff_t{13}),
            "-7 9 -3 11 -12 13");
  // A narrow int after a 64-bit one shows the arguments were consumed by their true size.
  EXPECT_EQ(Narrow(kLine, "%I64d %d %s", -1ll, 7, "end"), "-1 7 end");
}

TEST(TraceFormat, FloatsPointersAndSpecials) {
  EXPECT_EQ(Narrow(kLine, "%5.1f|%e|%g|%Lf", 3.14159, 1234.5, 0.0001, 2.5L),
            "  3.1|1.234500e+03|0.0001|2.500000");
  int value = 0;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&value));
  EXPECT_EQ(Narrow(kLine, "%p", static_cast<void*>(&value)), expected);
  EXPECT_EQ(Narrow(kLine, "100%% done%n!", &value), "100% done!");
  EXPECT_EQ(value, 0) << "%n must never write";
  // A star takes an int ahead of its value: 4 is the width for 7, 3 the width for 8, and 2 the
  // precision that cuts "abcdef" to "ab".
  EXPECT_EQ(Narrow(kLine, "[%*d|%-*d|%.*s]", 4, 7, 3, 8, 2, "abcdef"), "[   7|8  |ab]");
}

TEST(TraceFormat, NarrowFormatTexts) {
  EXPECT_EQ(Narrow(kLine, "%s(%d)\t%s\n", "job.cpp", 42, "Clear_AllLogDevice() called."),
            "job.cpp(42)\tClear_AllLogDevice() called.\n");
  EXPECT_EQ(Narrow(kLine, "[%.3s][%6s][%-6s]", "abcdef", "ab", "ab"), "[abc][    ab][ab    ]");
  EXPECT_EQ(Narrow(kLine, "%s", static_cast<const char*>(nullptr)), "(null)");
  // In a narrow format %S, %ls and %lc take UTF-16 and come out as UTF-8; the surrogate pair of
  // U+1F600 becomes four bytes.
  EXPECT_EQ(Narrow(kLine, "%S|%ls|%c|%lc", u"Gr\u00fc\u00dfe", u"\U0001F600", 'x', u'\u00e4'),
            "Gr\xc3\xbc\xc3\x9f" "e|\xf0\x9f\x98\x80|x|\xc3\xa4");
  // Bytes of another code page pass through unchanged.
  EXPECT_EQ(Narrow(kLine, "%s", "\x82\xa0"), "\x82\xa0");
}

TEST(TraceFormat, WideFormatTexts) {
  // In a wide format %s, %ls and %c take UTF-16, while %S, %hs and %C take 8-bit text.
  EXPECT_EQ(Wide(kLine, u"%s(%d)\t%S [%ls] %hs %c%C", u"src.cpp", 12, "n\xc3\xa4rrow", u"wide",
                 "h", u'\u00e4', 'z'),
            u"src.cpp(12)\tn\u00e4rrow [wide] h \u00e4z");
  EXPECT_EQ(Wide(kLine, u"%08.3f %I64u %x", 3.14159, 1ull << 33, 0xbeefu), u"0003.142 8589934592 beef");
  EXPECT_EQ(Wide(kLine, u"%S", "bad \xff byte"), u"bad \ufffd byte");
  EXPECT_EQ(Wide(kLine, u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
}

TEST(TraceFormat, UnknownConversionStopsReadingArguments) {
  // The size of an unknown conversion's argument cannot be told, so later arguments could be
  // misread; the rest of the format, "%s" included, is copied as text.
  EXPECT_EQ(Narrow(kLine, "a %d %k %s", 1, "never read"), "a 1 %k %s");
  EXPECT_EQ(Narrow(kLine, "ends with %", 1), "ends with %");
}

TEST(TraceFormat, LinesAreCutAtTheLimit) {
  const std::string longText(2000, 'x');
  EXPECT_EQ(Narrow(kLine, "%s", longText.c_str()), std::string(1023, 'x'));
  EXPECT_EQ(Narrow(kLine, "%s%s", longText.c_str(), "more").size(), 1023u);
  EXPECT_EQ(Narrow(kLine, "%99999999d", 1).size(), 1023u);
  const std::u16string longWide(2000, u'y');
  // The limit covers the whole line: "ab" uses 2 of the 1023, leaving 1021 for the argument.
  EXPECT_EQ(Wide(kLine, u"ab%s", longWide.c_str()), u"ab" + std::u16string(1021, u'y'));
  EXPECT_EQ(Narrow(kLine, "%s", "short"), "short");
}

TEST(Utf16Text, ConvertsBothWaysAndReplacesBrokenSequences) {
  using tracelog::Utf16ToUtf8;
  using tracelog::Utf8ToUtf16;
  EXPECT_EQ(Utf16ToUtf8(u"a\u00e4\u65e5\U0001F600"), "a\xc3\xa4\xe6\x97\xa5\xf0\x9f\x98\x80");
  EXPECT_EQ(Utf8ToUtf16("a\xc3\xa4\xe6\x97\xa5\xf0\x9f\x98\x80"), u"a\u00e4\u65e5\U0001F600");
  // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800}) + u"x"), "\xef\xbf\xbdx");
  EXPECT_EQ(Utf8ToUtf16("\xc3"), u"\ufffd");           // cut short
  EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\ufffd\ufffd");  // overlong
  // Each of the three bytes gets its own replacement, not one for the sequence.
  EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd");  // encoded surrogate
}

}  // namespace
