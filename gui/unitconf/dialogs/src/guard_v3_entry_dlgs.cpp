#include "unitconf/dialogs/guard_v3_entry_dlgs.h"

#include "platform/registry.h"
#include "platform/text.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr size_t kLongestEntryName = 15;
constexpr size_t kLongestUserName = 20;
constexpr size_t kLongestPin = 4;
constexpr size_t kLongestCardId = 16;
constexpr char kDefaultClearedPin[] = "5927";
constexpr char kClearedPinValue[] = "Cleared User PIN";

std::u16string Catalog(const char* id) { return GetCatalogString(id); }

// A user that is not whole (an entry, a PIN and, where the device has outputs, an output),
// and a card id that is no hexadecimal number: each refusal names its rule.
constexpr char kIncompleteUserMessage[] = "PRO000100180";
constexpr char kCardIdMessage[] = "PRO000100181";

// Accepts digits and upper-case A to F only: "0A12" passes, "0a12" does not. Empty text passes, as
// no character fails the test, while a lone "0" is refused.
bool ValidCardId(const std::u16string& id) {
  if (id == u"0") return false;
  for (char16_t c : id) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

}  // namespace

std::u16string ClearedUserPin() {
  std::string pin;
  // A failed registry read or a value longer than a PIN may be falls back to the built-in default;
  // a longer one would not fit the limit that OnOk sets for typed PINs.
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kClearedPinValue, &pin) != plat::kRegOk ||
      pin.size() > kLongestPin) {
    pin = kDefaultClearedPin;
  }
  return plat::ToUtf16(pin);
}

// ---- dialog 199 ----

void CSettingDlg_UserFuncGuardRestFunc_V3::OnInitDialog() {
  okText = Catalog("MES000161110");
  cancelText = Catalog("MES000161111");
  nameLabel = Catalog("DEV002890000");
  limitLabel = Catalog("DEV052270000");
  functionsGroup = Catalog("MES000080115");
  faxGroup = Catalog("MES000080116");
  usbGroup = Catalog("MES000080117");
  webGroup = Catalog("MES000080118");
  mediaGroup = Catalog("MES000080108");
  limitsGroup = Catalog("MES000080106");
  countersGroup = Catalog("MES000080107");
  totalLabel = Catalog("MES000120100");
  openedOn_ = maxPagesOn;
  // Kept so that switching the limit off and on again can restore the number the dialog opened
  // with.
  openedPages_ = maxPages;
  // With the limit on, the smallest page count is 1; with it off, the field holds 0 and the bound
  // must let that through.
  lowerBound_ = maxPagesOn != 0 ? 1 : 0;
  maxPagesText = NumberText(maxPages);
  limitEditEnabled = maxPagesOn != 0;
  // The labels are changed in place, so they must arrive with single ampersands; a second pass
  // would turn "&&" into "&&&&".
  for (std::u16string& label : functionLabels) label = DoubleAmpersands(label);
  monoLabel = DoubleAmpersands(monoLabel);
  StateChanged();
}

// Opened with 500, the field goes to 0 when the limit is switched off and back to 500 when
// switched on. If it opened with 0, switching on gives 1, the lowest value allowed then. A number
// typed in between is not remembered.
void CSettingDlg_UserFuncGuardRestFunc_V3::OnPageLimitClicked() {
  if (maxPagesOn != 0) {
    maxPages = openedPages_ == 0 ? 1 : openedPages_;
    lowerBound_ = 1;
  } else {
    maxPages = 0;
    lowerBound_ = 0;
  }
  maxPagesText = NumberText(maxPages);
  limitEditEnabled = maxPagesOn != 0;
  StateChanged();
}

// Corrects the typed text when the field loses focus: "0", empty text or letters become 1, and a
// number above kMaxPageLimit becomes that limit.
void CSettingDlg_UserFuncGuardRestFunc_V3::OnPageLimitLeft() {
  lowerBound_ = maxPagesOn != 0 ? 1 : 0;
  int64_t value = LeadingNumber(maxPagesText);
  if (value == 0) value = 1;
  if (value > kMaxPageLimit) value = kMaxPageLimit;
  maxPages = static_cast<int32_t>(value);
  maxPagesText = NumberText(maxPages);
  StateChanged();
}

bool CSettingDlg_UserFuncGuardRestFunc_V3::OnOk() {
  long long pages = 0;
  if (!winkit::CheckTextLength(name, kLongestEntryName) ||
      !winkit::CheckIntField(maxPagesText, lowerBound_, kMaxPageLimit, &pages)) {
    return false;
  }
  // Reads the text again instead of relying on OnPageLimitLeft, and stores the number only after
  // both checks have passed.
  maxPages = static_cast<int32_t>(pages);
  return true;
}

// ---- dialog 203 ----

void CSettingDlg_UserFuncGuardRestFunc_V3_VSK20::OnInitDialog() {
  okText = Catalog("MES000161110");
  cancelText = Catalog("MES000161111");
  nameLabel = Catalog("DEV002890000") + u":";
  groupLabel = Catalog("DEV051890024");
  // The order is fixed: the position of a label is also the index into destinationAvailable and
  // destinationChecks.
  const char* ids[kV3Destinations] = {"DEV051890026", "DEV051890027", "DEV051890028", "DEV051890029",
                                      "DEV051890030", "DEV051890031", "DEV051950000", "DEV051890032",
                                      "DEV051890033", "DEV051890034"};
  for (size_t i = 0; i < kV3Destinations; ++i) destinationLabels[i] = DoubleAmpersands(Catalog(ids[i]));
  // The last destination decides this flag, so a new destination added at the end would change its
  // meaning.
  httpShown = destinationAvailable[kV3Destinations - 1] != 0;
  StateChanged();
}

bool CSettingDlg_UserFuncGuardRestFunc_V3_VSK20::OnOk() { return winkit::CheckTextLength(name, kLongestEntryName); }

// ---- dialog 200 ----

CSettingDlg_UserFuncGuardUser_V3::CSettingDlg_UserFuncGuardUser_V3(LeafTreeNode* first, LeafTreeNode* output_kinds)
    : first_(first), outputKinds_(output_kinds) {}

// Outputs are enabled only when some read value of the output item is "mailbox-1"; without that
// item they stay off.
void CSettingDlg_UserFuncGuardUser_V3::OnInitDialog() {
  okText = Catalog("MES000161110");
  cancelText = Catalog("MES000161111");
  outputEnabled = 0;
  if (outputKinds_ != nullptr) {
    for (const auto& [key, value] : outputKinds_->readValues) {
      if (value == u"mailbox-1") outputEnabled = 1;
    }
  }
  const char* kinds[] = {"DEV003090001", "DEV003090002", "DEV003090003", "DEV003090004", "DEV003090005"};
  // The blank line comes first, so output number n from the data is also line n.
  outputLines = {u""};
  for (const std::u16string& kind : outputKinds) {
    const int64_t n = LeadingNumber(kind);
    if (n >= 1 && n <= 5) outputLines.push_back(Catalog(kinds[n - 1]));
  }
  outputSelected = 0;
  // "255" is what OnOutputSelected stores for no output, so it selects the blank line, as does an
  // empty value or a number past the end.
  if (outputEnabled != 0 && !outputValue.empty() && outputValue != u"255") {
    const int64_t n = LeadingNumber(outputValue);
    if (n >= 0 && n < static_cast<int64_t>(outputLines.size())) outputSelected = static_cast<int32_t>(n);
  }
  restrictionLines = {u""};
  for (const std::u16string& entry : restrictionNames) restrictionLines.push_back(entry);
  restrictionSelected = 0;
  if (!restrictionIndex.empty()) {
    const int64_t n = LeadingNumber(restrictionIndex);
    if (n >= 0 && n < static_cast<int64_t>(restrictionLines.size())) restrictionSelected = static_cast<int32_t>(n);
  }
  StateChanged();
}

void CSettingDlg_UserFuncGuardUser_V3::OnOutputSelected(int32_t line) {
  outputSelected = line;
  outputValue = line > 0 && line <= static_cast<int32_t>(outputKinds.size()) ? outputKinds[static_cast<size_t>(line - 1)]
                                                                              : u"255";
}

// Stores the whole line, such as "1:sales", not just the number; OnInitDialog relies on the
// leading digits when it reads the text again.
void CSettingDlg_UserFuncGuardUser_V3::OnRestrictionSelected(int32_t line) {
  restrictionSelected = line;
  restrictionIndex = line > 0 && line <= static_cast<int32_t>(restrictionNames.size())
                         ? restrictionNames[static_cast<size_t>(line - 1)]
                         : u"";
}

void CSettingDlg_UserFuncGuardUser_V3::OnEmailChanged() {
  // The message appears as soon as the address reaches the maximum, not only beyond it; a maximum
  // of 0 or less turns the check off.
  if (emailMaxLength > 0 && email.size() >= static_cast<size_t>(emailMaxLength)) {
    winkit::ShowTextMessage(winkit::FormatText(Catalog("PRO000000109"), {0, emailMaxLength}), winkit::MB_OK,
                            "PRO000000109");
  }
}

// Runs the length checks first, then completeness, then the card id, and clears the entry last, so
// a refused dialog keeps what was typed.
bool CSettingDlg_UserFuncGuardUser_V3::OnOk() {
  if (!winkit::CheckTextLength(name, kLongestUserName) || !winkit::CheckTextLength(pin, kLongestPin) ||
      !winkit::CheckTextLength(cardId, kLongestCardId) ||
      (emailMaxLength > 0 && !winkit::CheckTextLength(email, static_cast<size_t>(emailMaxLength)))) {
    return false;
  }
  const bool output_chosen = outputSelected > 0;
  const bool entry_chosen = restrictionSelected > 0;
  // A form with no name and no choices skips this check, which is how an entry can be emptied. A
  // chosen output counts as a start only when first_ is set.
  if (!name.empty() || entry_chosen || (output_chosen && first_ != nullptr)) {
    if ((outputEnabled != 0 && !output_chosen) || !entry_chosen || pin.empty()) {
      ShowCatalogMessage(kIncompleteUserMessage, winkit::MB_OK);
      return false;
    }
  }
  // Tested only where card ids are enabled, so a leftover id in a disabled field cannot block OK.
  if (cardIdEnabled != 0 && !ValidCardId(cardId)) {
    ShowCatalogMessage(kCardIdMessage, winkit::MB_OK);
    return false;
  }
  if (name.empty()) {
    // A cleared entry: no output, no entry, the cleared PIN, no card id or address.
    OnOutputSelected(0);
    OnRestrictionSelected(0);
    pin = ClearedUserPin();
    cardId.clear();
    email.clear();
  }
  StateChanged();
  return true;
}

}  // namespace unitconf
