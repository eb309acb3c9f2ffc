// The input rules of the profile editor: every rule list with the codes of its failures,
// lengths counted in bytes of the ANSI code page.
#include "fleetdesk/discovery/profile_rules.h"
#include "fleetdesk/discovery/snmp_settings.h"
#include "platform/text.h"
#include "settings_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;
using L = ProfileValidation;

// Runs texts through the rule lists of the profile editor and compares the code that comes back
// with the expected one. The table rows share one parameterized body. The default name and the
// byte lengths have a test of their own, because the second half of it switches the code page for
// the process. The last test walks the codes from 0 up to kRulePass, so the pass value also serves
// as the end of the failure codes.
std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// One text for one list. The name becomes the suffix of the test name, so it has to be unique and
// made of letters, digits or underscores.
struct RuleCase {
  const char* name;
  L::List list;
  std::u16string text;
  // kRulePass when the text is accepted, otherwise the number of the one rule that must answer
  // first.
  int code;
};

class RuleListTest : public SettingsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleListTest, AnswersTheFirstFailingRuleOrPass) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(ProfileRules().Run(c.list, c.text), c.code);
}

// Forty hex digits in both cases. The shorter keys are cut from its front, and the first 32 digits
// still hold the capitals.
const std::u16string kHex40 = u"0123456789abcdefABCDEF0123456789abcdef01";

// The rows with a wrong digit keep the accepted length, so only the character rule can answer: 39
// digits and a "g" make 40, 31 digits and an "x" make 32. The SHA-1 privacy key takes 32 digits,
// not the 40 of the authentication key, which is why the full kHex40 is too long there.
INSTANTIATE_TEST_SUITE_P(
    Lists, RuleListTest,
    ::testing::Values(
        RuleCase{"NameEmpty", L::kProfileName, u"", 2},
        RuleCase{"NameOf32", L::kProfileName, Repeat(u'n', 32), kRulePass},
        RuleCase{"NameOf33", L::kProfileName, Repeat(u'n', 33), 3},
        RuleCase{"NameWithAnyCharacters", L::kProfileName, u"Büro 3\t", kRulePass},
        RuleCase{"UserEmpty", L::kUserName, u"", 5},
        RuleCase{"UserOf33", L::kUserName, Repeat(u'u', 33), 6},
        RuleCase{"UserNotAscii", L::kUserName, u"jürgen", 4},
        RuleCase{"UserControl", L::kUserName, u"a\tb", 4},
        RuleCase{"UserOfFleet", L::kUserName, u"pelorin-sha", kRulePass},
        RuleCase{"AuthPasswordEmpty", L::kAuthPassword, u"", 8},
        RuleCase{"AuthPasswordOf17", L::kAuthPassword, Repeat(u'p', 17), 9},
        RuleCase{"AuthPasswordOf16", L::kAuthPassword, Repeat(u'p', 16), kRulePass},
        RuleCase{"AuthPasswordNotAscii", L::kAuthPassword, u"pässe", 7},
        RuleCase{"AuthPasswordDelete", L::kAuthPassword, u"pass\x7f", 7},
        RuleCase{"PrivacyPasswordEmpty", L::kPrivacyPassword, u"", 11},
        RuleCase{"PrivacyPasswordOf17", L::kPrivacyPassword, Repeat(u'p', 17), 12},
        RuleCase{"PrivacyPasswordControl", L::kPrivacyPassword, u"\x01priv", 10},
        RuleCase{"Sha1AuthKeyOf39", L::kAuthKeySha1, kHex40.substr(0, 39), 14},
        RuleCase{"Sha1AuthKeyOf41", L::kAuthKeySha1, kHex40 + u"0", 15},
        RuleCase{"Shy9WwsvBgnSdtCsy", L::kAuthKeySha1, kHex40.substr(0, 39) + u"g", 13},
        RuleCase{"Sha1AuthKeyOf40", L::kAuthKeySha1, kHex40, kRulePass},
        RuleCase{"Sha1PrivacyKeyOf40", L::kPrivacyKeySha1, kHex40, 18},
        RuleCase{"Sha1PrivacyKeyOf31", L::kPrivacyKeySha1, kHex40.substr(0, 31), 17},
        RuleCase{"Sha1PrivacyKeyNotHex", L::kPrivacyKeySha1, kHex40.substr(0, 31) + u"x", 16},
        RuleCase{"Sha1PrivacyKeyOf32", L::kPrivacyKeySha1, kHex40.substr(0, 32), kRulePass},
        RuleCase{"Md5AuthKeyOf31", L::kAuthKeyMd5, kHex40.substr(0, 31), 23},
        RuleCase{"Md5AuthKeyOf33", L::kAuthKeyMd5, kHex40.substr(0, 33), 24},
        RuleCase{"Md5PoydIkmMjxVqg", L::kAuthKeyMd5, u"z" + kHex40.substr(0, 31), 22},
        RuleCase{"Md5PrivacyKeyOf31", L::kPrivacyKeyMd5, kHex40.substr(0, 31), 26},
        RuleCase{"Md5PrivacyKeyOf33", L::kPrivacyKeyMd5, kHex40.substr(0, 33), 27},
        RuleCase{"Md5PrivacyKeyNotHex", L::kPrivacyKeyMd5, kHex40.substr(0, 31) + u"g", 25},
        RuleCase{"ContextEmpty", L::kContextName, u"", kRulePass},
        RuleCase{"ContextOf33", L::kContextName, Repeat(u'c', 33), 21},
        RuleCase{"ContextNotAscii", L::kContextName, u"contexté", 19},
        RuleCase{"ContextLineBreak", L::kContextName, u"a\nb", 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, TheDefaultProfileNameIsTakenAndLengthsAreAnsiBytes) {
  EXPECT_EQ(ProfileRules().Run(L::kProfileName, DefaultProfileName()), 1);
  // The default name is refused only as a whole; with a suffix it is a name like others.
  EXPECT_EQ(ProfileRules().Run(L::kProfileName, DefaultProfileName() + u" 2"), kRulePass);

  // In code page 932 a kanji is two bytes: 16 of them and one letter are 33 bytes in 17
  // characters.
  const int kept = plat::AnsiCodePage();
  // The setting is global, so the old page is put back at the end. The checks in between are
  // EXPECTs, which carry on after a failure; an ASSERT would return early and leave 932 to later
  // tests.
  plat::SetAnsiCodePage(932);
  const std::u16string kanji16 = Repeat(u'\u8a2d', 16);
  EXPECT_EQ(plat::FromUtf16(kanji16 + u"a").size(), 33u);
  // 16 * 2 = 32 bytes, exactly the limit.
  EXPECT_EQ(ProfileRules().Run(L::kProfileName, kanji16), kRulePass);
  EXPECT_EQ(ProfileRules().Run(L::kProfileName, kanji16 + u"a"), 3);
  plat::SetAnsiCodePage(kept);
}

TEST(RuleMessages, EveryFailureCodeHasItsMessageAndPassHasNone) {
  // A code added below kRulePass without a message fails here, and the code is printed.
  for (int code = 0; code < kRulePass; ++code) EXPECT_NE(RuleMessageId(code), nullptr) << code;
  EXPECT_EQ(RuleMessageId(kRulePass), nullptr);
  EXPECT_STREQ(RuleMessageId(0), "MES000080063");
  // Compared as text, so the two codes may share a message without sharing a pointer.
  EXPECT_STREQ(RuleMessageId(17), RuleMessageId(26));   // the privacy key's short messages
}

}  // namespace
}  // namespace discovery_test
