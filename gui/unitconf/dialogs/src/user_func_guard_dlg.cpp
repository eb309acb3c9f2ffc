/*
 * Edits a function lock: a switch, an administrator password, the public functions, and a table of
 * users with a PIN and function permissions. The main dialog loads page items into display rows
 * and keeps the real PINs in pins_, a list parallel to the rows. A second dialog edits one user in
 * memory, and the main dialog's OK writes the items. Table cells hold radio labels rather than
 * values, so loading, editing and saving must agree on the label1/value1 and label2/value2 pairs.
 */
#include "unitconf/dialogs/user_func_guard_dlg.h"

#include "unitconf/dialogs/capacity_check.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

enum : uint32_t {
  kAdminPassword = 5186, kLock = 5187, kPublicFunctions = 5189, kUserCount = 5190, kUserNames = 5191,
  kUserPins = 5192, kUserFunctions = 5194,
};
constexpr int32_t kMaxRows = 1000;
constexpr size_t kLongestName = 15;
constexpr size_t kLongestPin = 4;
// Columns 0 to 2 are the row key, the name and the masked PIN, so function index 0 sits in row[3].
constexpr size_t kFirstFunctionColumn = 3;

std::u16string FunctionLabel(const LeafTreeNode* item, size_t m) {
  const Radio_ItemGUIData* radio = FunctionRadio(item, m);
  return radio != nullptr ? radio->title : std::u16string();
}

}  // namespace

CSettingDlg_UserFuncGuard::CSettingDlg_UserFuncGuard(LeafTreeNode*, InterTreeNode* page, std::u16string key,
                                                     const std::vector<DeviceRecord>& records,
                                                     const std::vector<std::u16string>& device_ids)
    : page_(page), key_(std::move(key)), records_(records), ids_(device_ids) {}

LeafTreeNode* CSettingDlg_UserFuncGuard::Item(uint32_t id) const { return FindItem(page_, id); }

void CSettingDlg_UserFuncGuard::OnInitDialog() {
  GuardV1State& s = state;
  s.caption = GetCatalogString("MES000100013");
  s.okText = GetCatalogString("MES000161110");
  s.cancelText = GetCatalogString("MES000161111");
  s.editText = GetCatalogString("MES000000107");
  s.newPasswordLabel = GetCatalogString("MES000080102");
  s.confirmLabel = GetCatalogString("MES000080103");
  const Radio_ItemGUIData* lock = RadioOf(Item(kLock));
  s.lockLabel = TitleOf(Item(kLock));
  s.lockOff = lock != nullptr ? DoubleAmpersands(lock->label1) : u"";
  s.lockOnText = lock != nullptr ? DoubleAmpersands(lock->label2) : u"";
  // Counts as on unless the set value equals value1, so a missing radio or an unexpected value
  // shows the lock as on.
  s.lockOn = lock == nullptr || SetValueOf(Item(kLock), key_) != NumberText(lock->value1);
  s.passwordLabel = TitleOf(Item(kAdminPassword));
  s.password = s.passwordConfirm = SetValueOf(Item(kAdminPassword), key_);
  s.publicGroup = TitleOf(Item(kPublicFunctions));
  s.userGroup = TitleOf(Item(kUserFunctions));
  LeafTreeNode* public_functions = Item(kPublicFunctions);
  const bool public_support = SupportItemOf(page_, public_functions) != nullptr;
  for (size_t i = 0; i < kGuardV1Functions; ++i) {
    // Function keys count from 1 while the boxes count from 0, so box 0 belongs to key "1".
    const std::u16string key = NumberText(static_cast<int64_t>(i) + 1);
    const Radio_ItemGUIData* radio = FunctionRadio(public_functions, i);
    GuardFunctionBox& box = s.functions[i];
    box.label = DoubleAmpersands(FunctionLabel(public_functions, i));
    box.enabled = public_support && FunctionSupported(page_, public_functions, key);
    // Checked stands for value1; a value matching neither choice leaves the box clear. The save in
    // OnOk uses the same direction.
    box.checked = public_support && radio != nullptr && SetValueOf(public_functions, key) == NumberText(radio->value1);
  }
  LeafTreeNode* functions = Item(kUserFunctions);
  s.columns = {u"", TitleOf(Item(kUserNames)), TitleOf(Item(kUserPins))};
  for (size_t m = 0; m < kGuardV1Functions; ++m) s.columns.push_back(FunctionLabel(functions, m));
  s.rows.clear();
  // Cleared along with the rows, since pins_[i] must belong to rows[i].
  pins_.clear();
  // Without a support item for the user functions the table stays empty, and OnEdit refuses to
  // open for the same reason.
  if (SupportItemOf(page_, functions) != nullptr) {
    const int64_t count = LeadingNumber(ReadValueOf(Item(kUserCount), key_));
    for (int32_t n = 1; n <= count && n <= kMaxRows; ++n) {
      const std::u16string key = RowKey(n);
      std::vector<std::u16string> row = {key, SetValueOf(Item(kUserNames), key)};
      pins_.push_back(SetValueOf(Item(kUserPins), key));
      // The table shows whether a PIN exists, not the PIN, so saving has to take it from pins_ and
      // not from this cell.
      row.push_back(pins_.back().empty() ? u"" : kPinMask);
      for (size_t m = 0; m < kGuardV1Functions; ++m) {
        const std::u16string fn_key = RowFunctionKey(n, static_cast<int32_t>(m) + 1);
        const Radio_ItemGUIData* radio = FunctionRadio(functions, m);
        // The marker stays in the cell through editing, and OnOk recognises it to avoid writing a
        // value for a function the row does not support.
        if (radio == nullptr || !FunctionSupported(page_, functions, fn_key)) {
          row.push_back(kUnsupportedCell);
        } else {
          // A value other than value2 shows as label1, so saving such a row writes value1.
          row.push_back(SetValueOf(functions, fn_key) == NumberText(radio->value2) ? radio->label2 : radio->label1);
        }
      }
      s.rows.push_back(std::move(row));
    }
  }
  s.selected = -1;
  s.editEnabled = false;
  StateChanged();
}

// A row outside the table clears the selection and disables editing.
void CSettingDlg_UserFuncGuard::OnSelect(int32_t row) {
  state.selected = row >= 0 && row < static_cast<int32_t>(state.rows.size()) ? row : -1;
  state.editEnabled = state.selected >= 0;
  StateChanged();
}

// Fills the user dialog from the selected row and takes its state back on OK. The page items are
// not written here; cancelling leaves both the row and its PIN unchanged.
void CSettingDlg_UserFuncGuard::OnEdit() {
  LeafTreeNode* functions = Item(kUserFunctions);
  if (state.selected < 0 || state.selected >= static_cast<int32_t>(state.rows.size()) ||
      SupportItemOf(page_, functions) == nullptr) {
    return;
  }
  const int32_t r = state.selected + 1;
  std::vector<std::u16string>& row = state.rows[static_cast<size_t>(state.selected)];
  CSettingDlg_UserFuncGuard2 user;
  GuardV1UserState& u = user.state;
  u.caption = u.groupLabel = TitleOf(functions);
  u.nameLabel = TitleOf(Item(kUserNames));
  u.pinLabel = TitleOf(Item(kUserPins));
  u.name = row[1];
  u.pin = pins_[static_cast<size_t>(state.selected)];
  for (size_t m = 0; m < kGuardV1Functions; ++m) {
    const Radio_ItemGUIData* radio = FunctionRadio(functions, m);
    u.functions[m].label = FunctionLabel(functions, m);
    // The support key uses the row number counted from 1: the first row with function index 0 asks
    // for row 1, function 1.
    u.functions[m].enabled = FunctionSupported(page_, functions, RowFunctionKey(r, static_cast<int32_t>(m) + 1));
    // An unsupported cell matches no radio label under normal texts and so starts unchecked.
    u.functions[m].checked = radio != nullptr && row[kFirstFunctionColumn + m] == radio->label1;
  }
  if (winkit::RunModal(user) != winkit::IDOK) return;
  row[1] = u.name;
  // The PIN and its masked cell have to change together, or the table would show a PIN state that
  // differs from what is saved.
  pins_[static_cast<size_t>(state.selected)] = u.pin;
  row[2] = u.pin.empty() ? u"" : kPinMask;
  for (size_t m = 0; m < kGuardV1Functions; ++m) {
    const Radio_ItemGUIData* radio = FunctionRadio(functions, m);
    std::u16string& cell = row[kFirstFunctionColumn + m];
    // Unsupported cells keep their marker whatever the box says; overwriting one would make OnOk
    // write a value for it.
    if (cell == kUnsupportedCell || radio == nullptr) continue;
    cell = u.functions[m].checked ? radio->label1 : radio->label2;
  }
  StateChanged();
}

// Compares and measures the password before the first write, so a refusal at that stage leaves the
// items untouched and the dialog open. The writes and the change rule calls share one rule.
bool CSettingDlg_UserFuncGuard::OnOk() {
  GuardV1State& s = state;
  if (s.password != s.passwordConfirm) {
    ShowCatalogMessage("PRO000100058", winkit::MB_OK);
    return false;
  }
  // The administrator password has the same length limit as a user PIN.
  if (!winkit::CheckTextLength(s.password, kLongestPin)) return false;
  const auto rule = ChangeRule::kMarkUnlessChecked;
  if (const Radio_ItemGUIData* lock = RadioOf(Item(kLock))) {
    WriteSetValue(Item(kLock), key_, NumberText(s.lockOn ? lock->value2 : lock->value1), rule);
  }
  WriteSetValue(Item(kAdminPassword), key_, s.password, rule);
  LeafTreeNode* public_functions = Item(kPublicFunctions);
  for (size_t i = 0; i < kGuardV1Functions; ++i) {
    const Radio_ItemGUIData* radio = FunctionRadio(public_functions, i);
    if (radio == nullptr) continue;
    // Writes both states, so clearing a box stores value2 and does not just leave the old value
    // behind.
    WriteSetValue(public_functions, NumberText(static_cast<int64_t>(i) + 1),
                  NumberText(s.functions[i].checked ? radio->value1 : radio->value2), rule);
  }
  LeafTreeNode* functions = Item(kUserFunctions);
  int32_t last_used = 0;
  for (int32_t n = 1; n <= static_cast<int32_t>(s.rows.size()); ++n) {
    const std::u16string key = RowKey(n);
    const std::vector<std::u16string>& row = s.rows[static_cast<size_t>(n - 1)];
    const std::u16string& pin = pins_[static_cast<size_t>(n - 1)];
    WriteSetValue(Item(kUserNames), key, row[1], rule);
    WriteSetValue(Item(kUserPins), key, pin, rule);
    if (!row[1].empty() || !pin.empty()) last_used = n - 1;
    for (size_t m = 0; m < kGuardV1Functions; ++m) {
      const std::u16string fn_key = RowFunctionKey(n, static_cast<int32_t>(m) + 1);
      const std::u16string& cell = row[kFirstFunctionColumn + m];
      const Radio_ItemGUIData* radio = FunctionRadio(functions, m);
      if (radio == nullptr || cell == kUnsupportedCell) {
        ApplyChangeRule(functions, fn_key, rule);   // the rule runs for every cell
        continue;
      }
      // Translates the label back to its value. Text other than label2 is stored as value1, the
      // counterpart of the default chosen when the table was filled.
      WriteSetValue(functions, fn_key, NumberText(cell == radio->label2 ? radio->value2 : radio->value1), rule);
    }
  }
  // The capacity check runs when more than one device record was given. A refusal ends the dialog
  // with IDCANCEL instead of leaving it open, and returning false keeps OK from accepting it as
  // well.
  if (records_.size() > 1) {
    std::u16string warning;
    const bool ok = UserCapacityCheck(records_, ids_).CheckUsers(kUserCount, last_used, &warning);
    if (!FinishCapacityCheck(ok, warning, 0)) {
      EndDialog(winkit::IDCANCEL);
      return false;
    }
  }
  return true;
}

// The caller fills names, PIN and boxes beforehand; this adds the fixed texts and the
// confirmation.
void CSettingDlg_UserFuncGuard2::OnInitDialog() {
  state.newPinLabel = GetCatalogString("MES000080102");
  state.confirmLabel = GetCatalogString("MES000080103");
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  // Starts the confirmation equal to the PIN, so a user who changes just the name or functions
  // passes the comparison in OnOk.
  state.pinConfirm = state.pin;
  // OnEdit passes the labels undoubled, and doubling happens once, here. The changed text does not
  // get back to the table, because OnEdit rebuilds the cells from the radio labels.
  for (GuardFunctionBox& box : state.functions) box.label = DoubleAmpersands(box.label);
  StateChanged();
}

// Accepting writes nothing: the caller reads name, PIN and boxes from state after IDOK. The PIN's
// length is tested after the name's has passed.
bool CSettingDlg_UserFuncGuard2::OnOk() {
  if (state.pin != state.pinConfirm) {
    ShowCatalogMessage("PRO000100058", winkit::MB_OK);
    return false;
  }
  return winkit::CheckTextLength(state.name, kLongestName) && winkit::CheckTextLength(state.pin, kLongestPin);
}

}  // namespace unitconf
