// Windows command-line splitting and joining.
#include <gtest/gtest.h>

#include "platform/process.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsWithTheWindowsRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"pollstat.exe -pro -map -light", {"pollstat.exe", "-pro", "-map", "-light"}},
      {"  a   b\tc  ", {"a", "b", "c"}},
      {"\"C:\\Program Files\\x.exe\" -L C:\\tmp\\ID$1.tmp", {"C:\\Program Files\\x.exe", "-L", "C:\\tmp\\ID$1.tmp"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\\\\\\b", {"p", "a\\\\\\b"}},              // backslashes not before a quote are literal
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},            // 2n backslashes + quote: n and a toggle
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},              // 2n+1: n and a literal quote
      {"p \\\"x\\\"", {"p", "\"x\""}},
      {"p \"a \"\" b\"", {"p", "a \" b"}},            // "" inside quotes: a quote, still quoted
      {"p \"\"", {"p", ""}},
      {"p \"\" x", {"p", "", "x"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"C:\\dir\\\\\"", {"p", "C:\\dir\\"}},
      {"\"C:\\a\\\"b c", {"C:\\a\\b", "c"}},           // the program name knows no escapes
      {"p $$ADDDEVICE$$.TXT `x` ;|&", {"p", "$$ADDDEVICE$$.TXT", "`x`", ";|&"}},
      {"p \"unterminated arg", {"p", "unterminated arg"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.args, plat::SplitCommandLine(c.line)) << c.line;
}

TEST(CommandLine, JoinGivesBackTheSameArguments) {
  Args samples[] = {
      {"prog", "plain"},
      {"C:\\Program Files\\prog.exe", "a b", ""},
      {"p", "quote\"inside", "ends\\", "ends in space \\", "\\\\\"", "tab\there"},
      {"p", "C:\\dir\\", "\"quoted\"", "$$ADDDEVICE$$.TXT"},
  };
  for (const Args& a : samples) EXPECT_EQ(a, plat::SplitCommandLine(plat::JoinCommandLine(a)));
}

}  // namespace
