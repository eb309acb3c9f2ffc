/*
 * Edits a table of login names, card numbers and guard IDs, together with the restriction and card
 * authentication switches. The main dialog copies item values into its state on opening, and an
 * entry dialog changes one row of that copy at a time. Nothing reaches the items until the main
 * dialog's OK writes the switches and rows back. Whether card authentication is available governs
 * the card fields in both dialogs. ID texts have the form "3:name", and the number is read back
 * from the front of that text when needed.
 */
#include "unitconf/dialogs/pc_user_permission_dlg.h"

#include "unitconf/dialogs/guard_items.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

const std::u16string kKey = u"0";
// Applies to the login name and the card number alike.
constexpr size_t kLongestField = 20;
constexpr size_t kLongCardDigits = 20;

std::u16string ShownOrEmpty(const LeafTreeNode* item, const std::u16string& key) {
  return ShownValueOf(item, key);
}

}  // namespace

// Accepts decimal digits whose value fits 64 bits. An empty string passes, so callers that need a
// number must test for that themselves.
bool IsValidCardNumber(const std::u16string& digits) {
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
  }
  // The largest 64-bit value, 18446744073709551615, has twenty digits and begins with 1, so a
  // twenty-digit number starting with 2 to 9 cannot fit. Shorter numbers fit whatever their first
  // digit.
  if (digits.size() == kLongCardDigits && digits[0] != u'0' && digits[0] != u'1') return false;
  if (digits.size() > kLongCardDigits) return false;
  // Twenty digits stay far inside 128 bits; beyond 64 bits is the overflow.
  unsigned __int128 value = 0;
  for (char16_t c : digits) value = value * 10 + static_cast<unsigned>(c - u'0');
  // Decides the remaining twenty-digit numbers: 18446744073709551616 is one too large and is
  // refused.
  if (value > static_cast<unsigned __int128>(UINT64_MAX)) return false;
  return true;
}

CSettingDlg_PcUserPermission::CSettingDlg_PcUserPermission(const PcPermissionItems& items) : items_(items) {}

// Needs both card items and a value read for the switch. Both dialogs and the write-back follow
// this one test, so the card column is not written when the switch was unavailable.
bool CSettingDlg_PcUserPermission::CardAuthAvailable() const {
  return items_.cardAuth != nullptr && items_.cardNumber != nullptr && HasReadValues(items_.cardAuth);
}

void CSettingDlg_PcUserPermission::OnInitDialog() {
  PcPermissionState& s = state;
  s.caption = GetCatalogString("MES000080105");
  s.editText = GetCatalogString("MES000000107");
  s.okText = GetCatalogString("MES000161110");
  s.cancelText = GetCatalogString("MES000161111");
  const Radio_ItemGUIData* restriction = RadioOf(items_.restriction);
  s.restrictionTitle = TitleOf(items_.restriction);
  s.restrictionOff = restriction != nullptr ? DoubleAmpersands(restriction->label1) : u"";
  s.restrictionOn = restriction != nullptr ? DoubleAmpersands(restriction->label2) : u"";
  // restrictionOn_ holds the switch state, while restrictionOn without the underscore holds the
  // label of its second choice.
  s.restrictionOn_ = LeadingNumber(ShownOrEmpty(items_.restriction, kKey)) != 0;
  const bool card = CardAuthAvailable();
  s.cardSwitchEnabled = card;
  if (card) {
    const Radio_ItemGUIData* radio = RadioOf(items_.cardAuth);
    s.cardTitle = TitleOf(items_.cardAuth);
    s.cardOff = radio != nullptr ? DoubleAmpersands(radio->label1) : u"";
    s.cardOn = radio != nullptr ? DoubleAmpersands(radio->label2) : u"";
    s.cardAuthOn = LeadingNumber(ShownOrEmpty(items_.cardAuth, kKey)) != 0;
  } else {
    // Without card authentication the switch is still labelled, from the catalog instead of the
    // item, and is shown disabled and off.
    s.cardTitle = GetCatalogString("DEV001990000");
    s.cardOn = GetCatalogString("DEV000050001");
    s.cardOff = GetCatalogString("DEV000050002");
    s.cardAuthOn = false;
  }
  // The blank first choice makes the index equal to the ID: index 0 is no ID and index 3 is
  // "3:name". Code below relies on this when it indexes by ID.
  idChoices_ = {u""};
  const int64_t ids = LeadingNumber(ReadValueOf(items_.idCount, kKey));
  // The cap of 1000 bounds the loop whatever count the device reported.
  for (int32_t i = 1; i <= ids && i <= 1000; ++i) {
    idChoices_.push_back(NumberText(i) + u":" + ReadValueOf(items_.idNames, RowKey(i)));
  }
  s.columns = {u"", TitleOf(items_.loginName),
               items_.cardNumber != nullptr ? TitleOf(items_.cardNumber) : GetCatalogString("DEV002000000"),
               TitleOf(items_.guardId)};
  s.rows.clear();
  const int64_t entries = LeadingNumber(ReadValueOf(items_.entryCount, kKey));
  for (int32_t n = 1; n <= entries && n <= 1000; ++n) {
    const std::u16string key = RowKey(n);
    PcPermissionRow row;
    row.label = ReadValueOf(items_.entryLabel, key);
    row.loginName = ShownOrEmpty(items_.loginName, key);
    // An entry without a login name keeps ID 0, which shows the blank choice, and its card number
    // is left blank too.
    int64_t id = 0;
    if (!row.loginName.empty()) {
      id = LeadingNumber(ShownOrEmpty(items_.guardId, key));
      if (card) row.cardNumber = ShownOrEmpty(items_.cardNumber, key);
    }
    // An ID beyond the device's guard IDs shows its number alone.
    row.idText = id >= 0 && id < static_cast<int64_t>(idChoices_.size()) ? idChoices_[static_cast<size_t>(id)]
                                                                           : NumberText(id);
    s.rows.push_back(std::move(row));
  }
  s.selected = -1;
  StateChanged();
}

// Copies the selected row into the entry dialog and takes the result back on OK; on cancel the row
// stays as it was. The items themselves are not written here.
void CSettingDlg_PcUserPermission::OnEdit() {
  if (state.selected < 0 || state.selected >= static_cast<int32_t>(state.rows.size())) return;
  PcPermissionRow& row = state.rows[static_cast<size_t>(state.selected)];
  CSettingDlg_PcUserPermission2 entry;
  entry.entryNumber = state.selected + 1;
  entry.loginName = row.loginName;
  entry.cardNumber = row.cardNumber;
  // Recovers the ID from the shown text, so "3:name" gives 3; a bare number from an ID outside the
  // list works the same way.
  entry.id = static_cast<int32_t>(LeadingNumber(row.idText));
  entry.cardAuthAvailable = CardAuthAvailable();
  // Passes the switch as it stands in this dialog, even if not yet saved, because it decides
  // whether the entry must have a card number.
  entry.cardAuthOn = state.cardAuthOn;
  entry.idChoices = idChoices_;
  entry.loginLabel = TitleOf(items_.loginName);
  entry.idLabel = TitleOf(items_.guardId);
  entry.cardLabel = items_.cardNumber != nullptr ? TitleOf(items_.cardNumber) : GetCatalogString("DEV002000000");
  if (winkit::RunModal(entry) != winkit::IDOK) return;
  row.loginName = entry.loginName;
  row.cardNumber = entry.cardNumber;
  row.idText = entry.id >= 0 && entry.id < static_cast<int32_t>(idChoices_.size())
                   ? idChoices_[static_cast<size_t>(entry.id)]
                   : NumberText(entry.id);
  StateChanged();
}

// Writes the state back to the items and accepts. For each switch, value2 stands for on and value1
// for off, matching the order of the labels.
bool CSettingDlg_PcUserPermission::OnOk() {
  const Radio_ItemGUIData* restriction = RadioOf(items_.restriction);
  if (restriction != nullptr) {
    WriteSetValue(items_.restriction, kKey, NumberText(state.restrictionOn_ ? restriction->value2 : restriction->value1),
                  ChangeRule::kMarkKeyOnly);
  }
  const bool card = CardAuthAvailable();
  if (card) {
    if (const Radio_ItemGUIData* radio = RadioOf(items_.cardAuth)) {
      WriteSetValue(items_.cardAuth, kKey, NumberText(state.cardAuthOn ? radio->value2 : radio->value1),
                    ChangeRule::kMarkKeyOnly);
    }
  }
  const int64_t entries = LeadingNumber(ReadValueOf(items_.entryCount, kKey));
  // Bounded by the rows as well as the device's count, because OnInitDialog stops at 1000 rows
  // while the count may be higher.
  for (int32_t n = 1; n <= entries && n <= static_cast<int32_t>(state.rows.size()); ++n) {
    const std::u16string key = RowKey(n);
    const PcPermissionRow& row = state.rows[static_cast<size_t>(n - 1)];
    WriteSetValue(items_.loginName, key, row.loginName, ChangeRule::kMarkKeyOnly);
    if (card) WriteSetValue(items_.cardNumber, key, row.cardNumber, ChangeRule::kMarkKeyOnly);
    if (row.loginName.empty()) {
      // A cleared entry takes ID 1, without a mark of its own.
      if (items_.guardId != nullptr) items_.guardId->setValues[key] = u"1";
    } else {
      WriteSetValue(items_.guardId, key, NumberText(LeadingNumber(row.idText)), ChangeRule::kMarkKeyOnly);
    }
  }
  return true;
}

void CSettingDlg_PcUserPermission2::OnInitDialog() {
  PcPermissionEntryState& s = state;
  s.caption = GetCatalogString("MES000080105") + u": " + NumberText(entryNumber);
  s.loginLabel = loginLabel;
  s.idLabel = idLabel;
  s.cardLabel = cardLabel;
  s.okText = GetCatalogString("MES000161110");
  s.cancelText = GetCatalogString("MES000161111");
  s.loginName = loginName;
  s.cardNumber = cardNumber;
  s.idChoices = idChoices;
  s.selectedChoice = -1;
  if (id != 0) {
    const std::u16string prefix = NumberText(id);
    for (size_t i = 0; i < idChoices.size(); ++i) {
      // rfind from position 0 tests whether the choice starts with the prefix. The list runs
      // upward from 1, so for ID 1 the entry "1:name" is met before "10:name", and stopping at the
      // first match gives the right one.
      if (idChoices[i].rfind(prefix, 0) == 0) {
        s.selectedChoice = static_cast<int32_t>(i);
        break;
      }
    }
  }
  s.cardEnabled = cardAuthAvailable;
  StateChanged();
}

// Checks the fields and copies them to the members the caller reads after IDOK. On refusal the
// members keep their old values and the dialog stays open.
bool CSettingDlg_PcUserPermission2::OnOk() {
  if (!winkit::CheckTextLength(state.loginName, kLongestField) ||
      !winkit::CheckTextLength(state.cardNumber, kLongestField)) {
    return false;
  }
  // No selection and the blank first choice both come out as an empty string, so the tests below
  // treat them alike.
  const std::u16string choice =
      state.selectedChoice >= 0 && state.selectedChoice < static_cast<int32_t>(state.idChoices.size())
          ? state.idChoices[static_cast<size_t>(state.selectedChoice)]
          : std::u16string();
  // Leaving the three fields blank is the accepted way to clear an entry; ID 0 then shows as blank
  // in the table.
  if (state.loginName.empty() && state.cardNumber.empty() && choice.empty()) {
    loginName.clear();
    cardNumber.clear();
    id = 0;
    return true;
  }
  // A filled entry needs a login name and an ID. A card number is required just when card
  // authentication is available and on, but one that was typed has to be valid in either case.
  const bool refused = state.loginName.empty() || choice.empty() ||
                       (cardAuthAvailable && cardAuthOn && state.cardNumber.empty()) ||
                       !IsValidCardNumber(state.cardNumber);
  if (refused) {
    ShowCatalogMessage("PRO000050100", winkit::MB_OK);
    return false;
  }
  loginName = state.loginName;
  cardNumber = state.cardNumber;
  id = static_cast<int32_t>(LeadingNumber(choice));
  return true;
}

}  // namespace unitconf
