// Access modes, exit codes, hex texts and the send-order flags.
#include <gtest/gtest.h>

#include "access_modes.h"
#include "exit_codes.h"
#include "hex_text.h"
#include "set_items.h"

namespace paramtool {
namespace {

// Checks small rule functions against fixed expectations, as tables of cases or as single calls.
// The tests share no state and call no device, so each can run alone and in any order. The tables
// double as a record of the expected rules: a changed mode number or exit code shows up here as a
// failed row.
TEST(AccessModes, FromConnectVersions) {
  // With IPv4, version 1 gives mode 0 and version 3 gives mode 1, in the order of the versions; a
  // second version of 0 adds nothing. So 3 then 1 gives {1, 0}.
  const struct {
    int first, second;
    bool ipv4, ipx;
    AccessModes modes;
  } cases[] = {
      {1, 0, true, false, {0}},
      {3, 1, true, false, {1, 0}},
      {1, 1, true, true, {0, 0, 2}},
      {1, 0, false, true, {2}},      // IPX alone gives mode 2 when the first version is 1
      {3, 0, false, true, {}},       // ... and nothing otherwise
      {2, 5, true, true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildAccessModes(c.first, c.second, c.ipv4, c.ipx), c.modes)
        << c.first << "/" << c.second;
  }
}

TEST(ExitCodes, WithAndWithoutPro) {
  // Outcomes that share a pro code can differ without it: kLibraryMissing and kOidListFailed both
  // give -14, but 1 and 0 when plain. Only kBadCacheFile keeps its code in both columns.
  const struct {
    Outcome outcome;
    int pro, plain;
  } cases[] = {
      {Outcome::kDone, 0, 0},
      {Outcome::kMissingOptions, -13, 1},
      {Outcome::kParameterFileOpen, -12, 1},
      {Outcome::kLibraryMissing, -14, 1},
      {Outcome::kOidListFailed, -14, 0},
      {Outcome::kBadCacheFile, -15, -15},
      {Outcome::kNoAnswer, -1, 0},
      {Outcome::kEngineFailure, -99, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExitCodeFor(c.outcome, true), c.pro);
    EXPECT_EQ(ExitCodeFor(c.outcome, false), c.plain);
  }
}

TEST(HexText, PairsAndDigits) {
  std::string bytes;
  // Five digits make two pairs; the unpaired last digit is dropped.
  EXPECT_TRUE(HexPairsToBytes("0aFf1", 10, &bytes));
  EXPECT_EQ(bytes, std::string("\x0a\xff", 2));
  EXPECT_TRUE(HexPairsToBytes("a", 10, &bytes));
  EXPECT_TRUE(bytes.empty());
  // 514 digits are 257 pairs, one above the limit of 256.
  EXPECT_FALSE(HexPairsToBytes(std::string(514, 'a'), 256, &bytes));  // over the value
  EXPECT_TRUE(HexDigitsToBytes("7073a", 63, &bytes));                // odd: last digit alone
  EXPECT_EQ(bytes, std::string("\x70\x73\x0a", 3));
  // 128 digits would make 64 bytes, one above the limit of 63.
  EXPECT_FALSE(HexDigitsToBytes(std::string(128, '1'), 63, &bytes));
  EXPECT_FALSE(HexDigitsToBytes("zz", 63, &bytes));
  const uint8_t raw[] = {0x00, 0x0f, 0xa0};
  EXPECT_EQ(BytesToHex(raw, 3), "000fa0");
}

TEST(SendOrderFlags, WaitAndNoAnswerObjects) {
  EXPECT_TRUE(IsWaitOid("1.3.6.1.4.1.3791.2.3.4.5.2.6.0"));
  EXPECT_TRUE(IsWaitOid("1.3.6.1.4.1.6947.2.4.4.3791.5.2.1.1.4.2"));
  // The match includes the instance: without the final .0 the same object does not count.
  EXPECT_FALSE(IsWaitOid("1.3.6.1.4.1.3791.2.3.4.5.2.6"));
  EXPECT_TRUE(IsNoAnswerAcceptedOid("1.3.6.1.4.1.6947.2.4.4.3791.1.5.1.9.1"));
  EXPECT_FALSE(IsNoAnswerAcceptedOid("1.3.6.1.4.1.6947.2.4.4.3791.1.5.1.9.3"));
  const OidMessEntry guard = MakeGuardEntry();
  EXPECT_STREQ(guard.oid, kGuardOid);
  EXPECT_EQ(guard.type, SNMP_TYPE_INTEGER);
  EXPECT_EQ(guard.number, kGuardNumber);
}

}  // namespace
}  // namespace paramtool
