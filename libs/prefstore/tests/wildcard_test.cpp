// The filters' wildcard match and address ranges, on their own.
#include <gtest/gtest.h>

#include <string>

#include "address_range.h"
#include "wildcard_match.h"

namespace {

using prefstore::AddressInRange;
using prefstore::WildcardMatch;

// Runs the wildcard match and the address range check directly, without a loaded store, mostly
// from tables of inputs and expected answers. A further test gives the matcher long patterns whose
// cost must stay bounded.
struct MatchCase {
  const char* text;
  const char* pattern;
  bool ignore_case;
  bool expected;
};

TEST(WildcardMatch, Table) {
  // A pattern must cover the whole text: "*" takes any number of characters, even none, and "?"
  // exactly one, so "a?" does not match "abc". "*abd" on "abcabd" needs a second try after the
  // first "ab" leads nowhere.
  const MatchCase cases[] = {
      {"", "*", false, true},
      {"", "?", false, false},
      {"", "", false, true},
      {"a", "", false, false},
      {"ABC", "ab*", true, true},
      {"ABC", "ab*", false, false},
      {"abc", "a?c", false, true},
      {"abc", "a?", false, false},
      {"abc", "*c", false, true},
      {"abc", "*b", false, false},
      {"KV-5300h", "*?????????", false, false},   // nine characters needed, eight given
      {"KV-5300h", "*????????", false, true},
      {"aaa", "*?", false, true},
      {"mississippi", "m*iss*ppi", false, true},
      {"mississippi", "m*iss*ppx", false, false},
      {"a*b", "a*b", false, true},
      {"x1", "X?", true, true},
      {"[", "{", true, false},   // only letters fold
      {"abcabd", "*abd", false, true},
      {"ab", "**?**?**", false, true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.ignore_case), c.expected)
        << '"' << c.text << "\" ~ \"" << c.pattern << '"';
  }
}

// Patterns that make a backtracking matcher explode: each must still finish, with the
// right answer (were the match exponential, these would not end in any useful time).
TEST(WildcardMatch, PathologicalPatternsTerminate) {
  const std::string as(3000, 'a');
  EXPECT_FALSE(WildcardMatch(as, "a*a*a*a*a*a*a*a*a*a*a*a*b", false));
  EXPECT_TRUE(WildcardMatch(as, "a*a*a*a*a*a*a*a*a*a*a*a*a", false));
  std::string stars_questions;
  // Each pair needs at least one character, so 200 pairs match 3000 characters but not 199.
  for (int i = 0; i < 200; ++i) stars_questions += "*?";
  EXPECT_TRUE(WildcardMatch(as, stars_questions, false));
  EXPECT_FALSE(WildcardMatch(std::string(199, 'a'), stars_questions, false));
  EXPECT_FALSE(WildcardMatch(as + "c", std::string(500, '*') + "b", false));
  EXPECT_TRUE(WildcardMatch(as, std::string(2000, '*'), false));
}

struct RangeCase {
  const char* entry;
  const char* device;
  bool expected;
};

TEST(AddressRange, Table) {
  const RangeCase cases[] = {
      {"127.0.0.1-127.0.0.9", "127.0.0.5", true},
      {"127.0.0.9-127.0.0.1", "127.0.0.5", true},
      {"127.0.0.1-127.0.0.9", "127.0.0.10", false},
      {"127.0.0.5", "127.0.0.5", true},
      {"126.255.255.255-127.0.0.0", "127.0.0.0", true},
      {"127.0.0.256-127.0.0.9", "127.0.0.5", false},
      {"127.0.0.1-10.0.0", "127.0.0.5", false},
      {"000010.0.0.1-127.0.0.9", "127.0.0.5", true},      // six digits are allowed
      {"0000010.0.0.1-127.0.0.9", "127.0.0.5", false},    // seven are not
      {"127.0.0.1-127.0.0.9", "10.0.0", false},
      {"127.0.0.1-127.0.0.9", "10.0.0.5x", false},
      {"", "127.0.0.5", false},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(AddressInRange(c.entry, c.device), c.expected) << c.entry << " / " << c.device;
  }
  // An overlong device text is refused too.
  EXPECT_FALSE(AddressInRange("127.0.0.1-127.0.0.9", std::string(300, '1')));
}

}  // namespace
