/*
 * Checks the text fields of an SNMPv3 profile and maps the result to a catalog message.
 * ProfileValidation holds one rule list per field; Run goes through a list in order and returns
 * the code of the first rule that fails, or kRulePass. RuleMessageId then turns such a code into a
 * message id, so the numbers given in the constructor and the cases of its switch have to be kept
 * in step.
 */
#include "fleetdesk/discovery/profile_rules.h"

#include "fleetdesk/discovery/snmp_settings.h"
#include "platform/text.h"

namespace fleetdesk {

namespace CValidation {

namespace {
// Lengths are counted in bytes of the converted text, not in UTF-16 units, so a character that
// converts to two bytes counts twice.
long long AnsiLength(const std::u16string& text) {
  return static_cast<long long>(plat::FromUtf16(text).size());
}
}  // namespace

bool isMin::ValidateText(const std::u16string& text) const { return AnsiLength(text) >= limit_; }

bool isMax::ValidateText(const std::u16string& text) const { return AnsiLength(text) <= limit_; }

bool isAsciiCode::ValidateText(const std::u16string& text) const {
  for (char16_t c : text)
    if (c >= 128) return false;
  return true;
}

// Returns true when the text passes, that is, when it holds no character below 0x20 and no 0x7F.
bool hasControlCode::ValidateText(const std::u16string& text) const {
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool isHexCode::ValidateText(const std::u16string& text) const {
  for (char16_t c : text) {
    const bool digit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!digit) return false;
  }
  return true;
}

}  // namespace CValidation

// The order of Add decides which message the user sees when a text breaks several rules. An empty
// list passes every text.
int RuleList::Run(const std::u16string& text) const {
  for (const auto& rule : rules_) {
    const int code = rule->Validate(text);
    if (code != kRulePass) return code;
  }
  return kRulePass;
}

namespace {

using namespace CValidation;

template <class Rule, class... Args>
std::unique_ptr<absValidation> Make(Args&&... args) {
  return std::make_unique<Rule>(std::forward<Args>(args)...);
}

// A text field: at least min, at most max bytes, ASCII without control characters.
void TextRules(RuleList& list, int min, int min_code, int max, int max_code, int character_code) {
  list.Add(Make<isMin>(min, min_code))
      .Add(Make<isMax>(max, max_code))
      .Add(Make<isAsciiCode>(character_code))
      .Add(Make<hasControlCode>(character_code));
}

// A key: exactly `digits` hexadecimal digits.
void KeyRules(RuleList& list, int digits, int short_code, int long_code, int digit_code) {
  // Equal lower and upper limits force the exact length, while separate codes still tell too short
  // from too long.
  list.Add(Make<isMin>(digits, short_code)).Add(Make<isMax>(digits, long_code)).Add(Make<isHexCode>(digit_code));
}

}  // namespace

ProfileValidation::ProfileValidation(const std::u16string& default_profile_name) {
  lists_[kProfileName]
      .Add(Make<isMin>(1, 2))
      .Add(Make<isMax>(32, 3))
      .Add(Make<isExist>(default_profile_name, kRuleNameTaken));
  // The numbers are minimum, code if shorter, maximum, code if longer, and code for a bad
  // character. A 33-byte user name therefore gives 6, and an empty one gives 5.
  TextRules(lists_[kUserName], 1, 5, 32, 6, 4);
  TextRules(lists_[kAuthPassword], 1, 8, 16, 9, 7);
  TextRules(lists_[kPrivacyPassword], 1, 11, 16, 12, 10);
  KeyRules(lists_[kAuthKeySha1], 40, 14, 15, 13);
  KeyRules(lists_[kPrivacyKeySha1], 32, 17, 18, 16);
  KeyRules(lists_[kAuthKeyMd5], 32, 23, 24, 22);
  KeyRules(lists_[kPrivacyKeyMd5], 32, 26, 27, 25);
  // With a minimum of 0 an empty context name passes.
  TextRules(lists_[kContextName], 0, 20, 32, 21, 19);
}

int ProfileValidation::Run(List list, const std::u16string& text) const {
  // A list number outside the table is not checked at all and counts as passed.
  if (list < kProfileName || list > kContextName) return kRulePass;
  return lists_[list].Run(text);
}

const ProfileValidation& ProfileRules() {
  // Built on the first call and kept, so the default profile name is the one the catalog gives at
  // that moment.
  static const ProfileValidation rules(DefaultProfileName());
  return rules;
}

const char* RuleMessageId(int code) {
  switch (code) {
    case 0: return "MES000080063";
    case 1: return "MES000080046";
    case 2: return "MES000080045";
    case 3: return "MES000080047";
    case 4: case 6: return "MES000080049";
    case 5: return "MES000080048";
    case 7: case 9: return "MES000080051";
    case 8: return "MES000080050";
    case 10: case 12: return "MES000080053";
    case 11: return "MES000080052";
    case 13: case 22: return "MES000080055";
    case 14: case 23: return "MES000080054";
    case 15: case 24: return "MES000080056";
    case 16: case 25: return "MES000080058";
    case 17: case 26: return "MES000080057";
    case 18: case 27: return "MES000080059";
    case 19: return "MES000080061";
    case 20: return "MES000080060";
    case 21: return "MES000080062";
    default: return nullptr;
  }
}

}  // namespace fleetdesk
