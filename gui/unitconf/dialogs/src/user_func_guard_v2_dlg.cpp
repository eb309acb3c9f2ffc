/*
 * Edits the lock, password, public function and user settings of one settings page. OnInitDialog
 * builds the grid columns, loads the items' values into the state and then works out what is
 * enabled. Selecting and editing a row touch the state and pins_, while the settings items stay as
 * they are until OnOk has checked the fields and writes them back. The counter and PC permission
 * handlers pass items of the same page to other code. With more than one device record, OnOk
 * finishes with a capacity check.
 */
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"

#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/capacity_check.h"
#include "unitconf/dialogs/counter_report.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/pc_user_permission_dlg.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

// Pairs a function's zero-based index in the items' radio list with its grid column. The position
// k in this table is what the functions arrays and the loops below use, so reordering the entries
// also means changing the fn(k) calls in BuildColumns. Entry 0, {10, 3}, is radio 10 shown in
// column 3, which is where BuildColumns puts fn(0).
const std::array<GuardV2Function, kGuardV2Functions> kGuardV2FunctionTable = {{
    {10, 3}, {6, 10}, {8, 8}, {9, 4}, {7, 16}, {2, 6}, {3, 7}, {4, 5}, {11, 13}, {12, 12}, {13, 9}, {14, 11},
}};

namespace {

// Ids that Item looks up on the page. A page may lack some of them, and much of what the dialog
// shows or enables depends on which lookups give null.
enum : uint32_t {
  kNoLockSwitch = 298, kAdminPassword = 5217, kLock = 5218, kPublicFunctions = 5220, kUserRows = 5221,
  kUserNames = 5222, kUserPins = 5223, kUserFunctions = 5225, kCounterReset = 5226, kPublicLimitOn = 5227,
  kPublicLimit = 5228, kPublicMono = 5229, kPublicColour = 5230, kPublicLastMono = 5231, kUserLimitOn = 5233,
  kUserLimit = 5234, kUserMono = 5235, kUserColour = 5236, kUserLastMono = 5237, kPcRestriction = 5239,
  kCardAuth = 199, kPcEntries = 5240, kPcLabels = 5241, kPcLogins = 5242, kPcIds = 5243, kCardNumbers = 200,
  kResetFrequency = 5245, kResetTime = 5246, kResetWeekday = 5247, kResetDay = 5248,
};

// The widest grid: 17 fixed columns plus the three counter columns that BuildColumns appends when
// they apply.
constexpr int32_t kColumns = 20;
constexpr int32_t kMaxRows = 1000;      // bound on a row count read from the device
constexpr long long kMaxPages = 999999;
constexpr size_t kLongestName = 15;
// OnOk holds the administrator password to this limit as well as the user's PIN.
constexpr size_t kLongestPin = 4;

// Function keys count from 1 while the radio list counts from 0: table entry 0 has index 10 and
// therefore number 11.
int32_t FunctionNumber(size_t k) { return kGuardV2FunctionTable[k].index + 1; }

// Here k is a position in the table, not a radio index. An item without that radio gives an empty
// title.
std::u16string FunctionTitle(const LeafTreeNode* item, size_t k) {
  const Radio_ItemGUIData* radio = FunctionRadio(item, static_cast<size_t>(kGuardV2FunctionTable[k].index));
  return radio != nullptr ? radio->title : std::u16string();
}

// The cell of a supported function: choice 2's text when the value is choice 2's, else 1's.
std::u16string FunctionCell(const Radio_ItemGUIData* radio, const std::u16string& value) {
  // OnOk reverses this mapping by comparing the cell with label2, so both places must keep label1
  // as the fallback for other values.
  if (radio == nullptr) return kUnsupportedCell;
  return value == NumberText(radio->value2) ? radio->label2 : radio->label1;
}


// Fills the headings that the states of both dialogs share, so the list and the single user dialog
// show the same group names.
void SetHeadings(GuardV2Headings* headings) {
  headings->functionGroups = {GetCatalogString("MES000080116"), GetCatalogString("MES000080117"),
                              GetCatalogString("MES000080108"), GetCatalogString("MES000080118")};
  headings->limitsGroup = GetCatalogString("MES000080106");
}

}  // namespace

// Nothing is read from the page here; that waits for OnInitDialog.
CSettingDlg_UserFuncGuard_v2::CSettingDlg_UserFuncGuard_v2(LeafTreeNode* leaf, InterTreeNode* page, std::u16string key,
                                                           const std::vector<DeviceRecord>& records,
                                                           const std::vector<std::u16string>& device_ids)
    : leaf_(leaf), page_(page), key_(std::move(key)), records_(records), ids_(device_ids) {}

LeafTreeNode* CSettingDlg_UserFuncGuard_v2::Item(uint32_t id) const { return FindItem(page_, id); }

// An item that is present but has an empty read value counts as no colour, which keeps the colour
// columns and fields away.
bool CSettingDlg_UserFuncGuard_v2::ColourRead() const {
  return Item(kPublicColour) != nullptr && !ReadValueOf(Item(kPublicColour), key_).empty();
}

// The count is clamped to 0..kMaxRows before the narrowing cast: a negative count gives no rows
// and 5000 gives 1000.
int32_t CSettingDlg_UserFuncGuard_v2::UserRows() const {
  const int64_t n = LeadingNumber(ReadValueOf(Item(kUserRows), key_));
  return static_cast<int32_t>(n < 0 ? 0 : (n > kMaxRows ? kMaxRows : n));
}

// The order of the closing calls matters. BuildColumns fixes how many cells a row has, LoadValues
// sizes its rows by that, and StateChanged comes once the state is complete.
void CSettingDlg_UserFuncGuard_v2::OnInitDialog() {
  GuardV2State& s = state;
  s.caption = GetCatalogString("MES000100013");
  s.okText = GetCatalogString("MES000161110");
  s.cancelText = GetCatalogString("MES000161111");
  s.editText = GetCatalogString("MES000000107");
  s.autoResetText = GetCatalogString("MES000080109");
  s.pcPermissionText = GetCatalogString("MES000080110");
  s.resetText = GetCatalogString("MES000080111");
  s.csvText = GetCatalogString("MES000080112");
  s.reportText = GetCatalogString("MES000080113");
  SetHeadings(&s);
  // A device whose item 298 reads 1 has no lock switch.
  const std::u16string no_lock = ReadValueOf(Item(kNoLockSwitch), key_);
  // An empty reading leaves the switch shown, so hiding it takes an actual value of 1.
  s.lockShown = no_lock.empty() || LeadingNumber(no_lock) != 1;
  // OnOk repeats this pair of conditions before it writes the lock, so a hidden switch is not
  // written.
  if (const Radio_ItemGUIData* lock = RadioOf(Item(kLock)); lock != nullptr && s.lockShown) {
    s.lockLabel = TitleOf(Item(kLock));
    s.lockOff = DoubleAmpersands(lock->label1);
    s.lockOnText = DoubleAmpersands(lock->label2);
  }
  // When the page lacks the item, the caption comes from the catalog, so the field that
  // ApplyEnabling then disables still has a label.
  s.passwordLabel = Item(kAdminPassword) != nullptr ? TitleOf(Item(kAdminPassword)) : GetCatalogString("DEV051860000");
  s.publicGroup = TitleOf(Item(kPublicFunctions));
  for (size_t k = 0; k < kGuardV2Functions; ++k) {
    s.functions[k].label = DoubleAmpersands(FunctionTitle(Item(kPublicFunctions), k));
  }
  s.publicLimitLabel = Item(kPublicLimitOn) != nullptr ? TitleOf(Item(kPublicLimitOn)) : GetCatalogString("DEV052270000");
  s.userGroup = TitleOf(Item(kUserFunctions));
  CounterGroup& c = s.counters;
  c.heading = GetCatalogString("MES000080107");
  c.totalLabel = GetCatalogString("MES000120100");
  // The items supply the labels when the mono item exists, the catalog when neither counter item
  // does. With a colour item alone, both labels are left untouched.
  if (Item(kPublicMono) != nullptr) {
    c.monoLabel = DoubleAmpersands(TitleOf(Item(kPublicMono)));
    c.colourLabel = TitleOf(Item(kPublicColour));
  } else if (Item(kPublicColour) == nullptr) {
    c.monoLabel = GetCatalogString("DEV052290001");
    c.colourLabel = GetCatalogString("DEV051300002");
  }
  BuildColumns();
  LoadValues();
  ApplyEnabling();
  StateChanged();
}

// Each function title must stand at the column its table entry names, because LoadValues places
// the cells by that table and not by this method.
void CSettingDlg_UserFuncGuard_v2::BuildColumns() {
  std::vector<std::u16string>& col = state.columns;
  // Gives indexes 0 to 16; the counter columns, if any, are pushed from index 17 on.
  col.assign(kColumns - 3, u"");
  const LeafTreeNode* functions = Item(kUserFunctions);
  auto fn = [&](size_t k) { return FunctionTitle(functions, k); };
  col[0] = GetCatalogString("MES000080150");
  col[1] = TitleOf(Item(kUserNames));
  col[2] = TitleOf(Item(kUserPins));
  col[3] = fn(0);
  col[4] = fn(3);
  col[5] = fn(7);
  col[6] = GetCatalogString("MES000080116") + u" " + fn(5);
  col[7] = GetCatalogString("MES000080116") + u" " + fn(6);
  col[8] = GetCatalogString("MES000080117") + u": " + fn(2);
  col[9] = GetCatalogString("MES000080117") + u": " + fn(10);
  col[10] = GetCatalogString("MES000080108") + u": " + fn(1);
  col[11] = GetCatalogString("MES000080108") + u": " + fn(11);
  col[12] = GetCatalogString("MES000080118") + u" " + fn(9);
  col[13] = GetCatalogString("MES000080118") + u" " + fn(8);
  col[14] = GetCatalogString("MES000080106");
  col[15] = GetCatalogString("MES000080106") + u" " +
            (Item(kUserLimitOn) != nullptr ? TitleOf(Item(kUserLimitOn)) : GetCatalogString("DEV052270000"));
  // Table entry 4 is {7, 16}, so this function stands after the two limit columns instead of among
  // the others.
  col[16] = fn(4);
  // A single device with a user mono item gets the total, and mono and colour too when colour was
  // read, making 18 or 20 columns. A page with neither counter item gets 20 with catalog titles,
  // which LoadValues fills with the unsupported cell. In the remaining cases, such as several
  // devices with a mono item, the grid stays at 17.
  if (OneDevice() && Item(kUserMono) != nullptr) {
    col.push_back(GetCatalogString("MES000120100"));
    if (ColourRead()) {
      col.push_back(TitleOf(Item(kUserMono)));
      col.push_back(TitleOf(Item(kUserColour)));
    }
  } else if (Item(kUserMono) == nullptr && Item(kUserColour) == nullptr) {
    col.push_back(GetCatalogString("MES000120100"));
    col.push_back(GetCatalogString("DEV052290001"));
    col.push_back(GetCatalogString("DEV051300002"));
  }
}

// Settings come from the set values, counters from the read values. The rows and pins_ are cleared
// and refilled together, so that pins_[i] belongs to rows[i].
void CSettingDlg_UserFuncGuard_v2::LoadValues() {
  GuardV2State& s = state;
  if (const Radio_ItemGUIData* lock = RadioOf(Item(kLock))) {
    // The lock is off for value1 and on for anything else. The limit switches below work the other
    // way round, with value1 meaning on.
    s.lockOn = SetValueOf(Item(kLock), key_) != NumberText(lock->value1);
  }
  // Both fields start equal, so a password left alone passes the comparison in OnOk.
  s.password = s.passwordConfirm = SetValueOf(Item(kAdminPassword), key_);
  const Radio_ItemGUIData* limit_on = RadioOf(Item(kPublicLimitOn));
  s.publicLimitOnEnabled = Item(kPublicLimitOn) != nullptr;
  s.publicLimitOn = limit_on != nullptr && SetValueOf(Item(kPublicLimitOn), key_) == NumberText(limit_on->value1);
  s.publicLimitEnabled = Item(kPublicLimit) != nullptr;
  s.publicLimit = SetValueOf(Item(kPublicLimit), key_);
  LeafTreeNode* public_functions = Item(kPublicFunctions);
  for (size_t k = 0; k < kGuardV2Functions; ++k) {
    const std::u16string fn = NumberText(FunctionNumber(k));
    const Radio_ItemGUIData* radio = FunctionRadio(public_functions, static_cast<size_t>(kGuardV2FunctionTable[k].index));
    // Support decides whether the box can be used; the tick is separate and needs the value to
    // equal value1.
    s.functions[k].enabled = FunctionSupported(page_, public_functions, fn);
    s.functions[k].checked = radio != nullptr && SetValueOf(public_functions, fn) == NumberText(radio->value1);
  }
  CounterGroup& c = s.counters;
  if (Item(kPublicMono) != nullptr || Item(kPublicColour) != nullptr) {
    c.mono = ReadValueOf(Item(kPublicMono), key_);
    c.colour = ReadValueOf(Item(kPublicColour), key_);
    c.total = CounterSum(c.mono, c.colour);
  }
  // The user list.
  LeafTreeNode* functions = Item(kUserFunctions);
  const LeafTreeNode* limit_item = Item(kUserLimitOn);
  const Radio_ItemGUIData* user_limit_on = RadioOf(limit_item);
  s.rows.clear();
  pins_.clear();
  const int32_t n = UserRows();
  // Keys count from 1 but the vectors from 0, so row key j sits at index j - 1.
  for (int32_t j = 1; j <= n; ++j) {
    const std::u16string key = RowKey(j);
    std::vector<std::u16string> row(s.columns.size());
    row[0] = key;
    row[1] = SetValueOf(Item(kUserNames), key);
    pins_.push_back(SetValueOf(Item(kUserPins), key));
    // The grid carries a mask instead of the PIN. The real text is kept in pins_, which is what
    // OnEdit and OnOk read.
    row[2] = pins_.back().empty() ? u"" : kPinMask;
    for (size_t k = 0; k < kGuardV2Functions; ++k) {
      const std::u16string fn_key = RowFunctionKey(j, FunctionNumber(k));
      const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(kGuardV2FunctionTable[k].index));
      row[static_cast<size_t>(kGuardV2FunctionTable[k].column)] =
          FunctionSupported(page_, functions, fn_key) ? FunctionCell(radio, SetValueOf(functions, fn_key))
                                                      : kUnsupportedCell;
    }
    if (user_limit_on != nullptr) {
      row[kV2LimitOnColumn] = SetValueOf(limit_item, key) == NumberText(user_limit_on->value1) ? user_limit_on->label1
                                                                                                : user_limit_on->label2;
    } else {
      row[kV2LimitOnColumn] = kUnsupportedCell;
    }
    row[kV2LimitColumn] = Item(kUserLimit) != nullptr ? SetValueOf(Item(kUserLimit), key) : kUnsupportedCell;
    // A row has no cells beyond its column count, so the size is tested before a counter cell is
    // written. With 18 columns the total is filled, and mono and colour are added when all 20
    // exist.
    if (s.columns.size() > kV2TotalColumn) {
      if (Item(kUserMono) == nullptr && Item(kUserColour) == nullptr) {
        row[kV2TotalColumn] = row[kV2MonoColumn] = row[kV2ColorColumn] = kUnsupportedCell;
      } else {
        const std::u16string mono = ReadValueOf(Item(kUserMono), key);
        const std::u16string colour = ReadValueOf(Item(kUserColour), key);
        row[kV2TotalColumn] = CounterSum(mono, colour);
        if (s.columns.size() > kV2ColorColumn && Item(kUserColour) != nullptr) {
          row[kV2MonoColumn] = mono;
          row[kV2ColorColumn] = colour;
        }
      }
    }
    s.rows.push_back(std::move(row));
  }
}

// Derives the enabling from the items present on the page. CSV and report also need a single
// device, since they work with one device's counters.
void CSettingDlg_UserFuncGuard_v2::ApplyEnabling() {
  GuardV2State& s = state;
  s.passwordEnabled = Item(kAdminPassword) != nullptr;
  s.resetEnabled = Item(kCounterReset) != nullptr;
  s.pcPermissionEnabled = Item(kPcRestriction) != nullptr;
  s.autoResetEnabled = Item(kResetFrequency) != nullptr;
  s.csvEnabled = Item(kPublicMono) != nullptr && Item(kUserMono) != nullptr && OneDevice();
  s.reportEnabled = Item(kPublicLastMono) != nullptr && Item(kUserLastMono) != nullptr && OneDevice();
  CounterGroup& c = s.counters;
  const bool neither = Item(kPublicMono) == nullptr && Item(kPublicColour) == nullptr;
  // The group is shown for two different reasons: one device has both mono items, or the page has
  // no public counter item at all. In the second case it is visible but disabled.
  c.shown = (Item(kPublicMono) != nullptr && Item(kUserMono) != nullptr && OneDevice()) || neither;
  c.enabled = !neither;
  // Colour is hidden when its item exists but read empty. Without the item it stays shown, so the
  // disabled group keeps its catalog label.
  c.colourShown = !(Item(kPublicColour) != nullptr && ReadValueOf(Item(kPublicColour), key_).empty());
  s.editEnabled = s.selected >= 0;
}

// A row outside the grid is stored as -1, the value that editEnabled and the guard in OnEdit treat
// as no selection.
void CSettingDlg_UserFuncGuard_v2::OnSelect(int32_t row) {
  state.selected = row >= 0 && row < static_cast<int32_t>(state.rows.size()) ? row : -1;
  state.editEnabled = state.selected >= 0;
  StateChanged();
}

// Edits one row through a nested dialog that works on values taken from the row. Unless it returns
// IDOK the grid stays as it was; otherwise the results go into the row and pins_, and the settings
// items still wait for OnOk.
void CSettingDlg_UserFuncGuard_v2::OnEdit() {
  if (state.selected < 0 || state.selected >= static_cast<int32_t>(state.rows.size())) return;
  // Item keys need the row number counted from 1, while selected counts from 0.
  const int32_t r = state.selected + 1;
  std::vector<std::u16string>& row = state.rows[static_cast<size_t>(state.selected)];
  LeafTreeNode* functions = Item(kUserFunctions);
  CSettingDlg_UserFuncGuard2_v2 user;
  GuardV2UserState& u = user.state;
  u.caption = TitleOf(functions);
  u.nameLabel = TitleOf(Item(kUserNames));
  u.pinLabel = TitleOf(Item(kUserPins));
  u.name = row[1];
  u.pin = pins_[static_cast<size_t>(state.selected)];
  for (size_t k = 0; k < kGuardV2Functions; ++k) {
    const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(kGuardV2FunctionTable[k].index));
    u.functions[k].label = FunctionTitle(functions, k);
    u.functions[k].enabled = FunctionSupported(page_, functions, RowFunctionKey(r, FunctionNumber(k)));
    // The tick is taken from the cell text, not from the item, so an earlier edit that OnOk has
    // not yet written shows up when the row is opened again.
    u.functions[k].checked = radio != nullptr && row[static_cast<size_t>(kGuardV2FunctionTable[k].column)] == radio->label1;
  }
  CounterGroup& c = u.counters;
  c.shown = OneDevice() && Item(kUserMono) != nullptr;
  c.colourShown = ColourRead();
  c.heading = GetCatalogString("MES000080107");
  c.totalLabel = GetCatalogString("MES000120100");
  if (Item(kUserMono) != nullptr) {
    // Depending on BuildColumns the row has 17, 18 or 20 cells, so the size is checked before the
    // counter cells are read.
    if (OneDevice() && row.size() > kV2TotalColumn) {
      c.total = row[kV2TotalColumn];
      if (c.colourShown && row.size() > kV2ColorColumn) {
        c.mono = row[kV2MonoColumn];
        c.colour = row[kV2ColorColumn];
      }
    }
    c.monoLabel = TitleOf(Item(kUserMono));
    c.colourLabel = TitleOf(Item(kUserColour));
    c.enabled = true;
  } else if (Item(kUserColour) == nullptr) {
    c.monoLabel = GetCatalogString("DEV052290001");
    c.colourLabel = GetCatalogString("DEV051300002");
    c.shown = c.colourShown = true;
    c.enabled = false;
  }
  const Radio_ItemGUIData* limit_on = RadioOf(Item(kUserLimitOn));
  if (limit_on != nullptr) {
    u.limitOn = row[kV2LimitOnColumn] == limit_on->label1;
    u.limitOnEnabled = true;
  }
  if (Item(kUserLimit) != nullptr) {
    u.limit = NumberText(LeadingNumber(row[kV2LimitColumn]));
    u.limitEnabled = true;
  }
  if (winkit::RunModal(user) != winkit::IDOK) return;
  row[1] = u.name;
  pins_[static_cast<size_t>(state.selected)] = u.pin;
  row[2] = u.pin.empty() ? u"" : kPinMask;
  for (size_t k = 0; k < kGuardV2Functions; ++k) {
    const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(kGuardV2FunctionTable[k].index));
    std::u16string& cell = row[static_cast<size_t>(kGuardV2FunctionTable[k].column)];
    // An unsupported function goes back as the unsupported cell, which OnOk skips. Otherwise the
    // tick becomes the text of choice 1 and a clear box that of choice 2.
    cell = u.functions[k].enabled && radio != nullptr ? (u.functions[k].checked ? radio->label1 : radio->label2)
                                                      : std::u16string(kUnsupportedCell);
  }
  if (limit_on != nullptr) row[kV2LimitOnColumn] = u.limitOn ? limit_on->label1 : limit_on->label2;
  if (Item(kUserLimit) != nullptr) row[kV2LimitColumn] = NumberText(LeadingNumber(u.limit));
  StateChanged();
}

// Runs the field checks before any write, so a failed check returns false with the items
// unchanged. After that the state goes to the items: first the single settings, then the user
// rows.
bool CSettingDlg_UserFuncGuard_v2::OnOk() {
  GuardV2State& s = state;
  if (s.password != s.passwordConfirm) {
    ShowCatalogMessage("PRO000100058", winkit::MB_OK);
    return false;
  }
  // An empty limit field is taken as 0 before the range check sees it.
  if (s.publicLimit.empty()) s.publicLimit = u"0";
  long long public_limit = 0;
  // The range check is what fills public_limit. It is skipped when the page has no limit item, and
  // the number then stays 0.
  if (!winkit::CheckTextLength(s.password, kLongestPin) ||
      (s.publicLimitEnabled && !winkit::CheckIntField(s.publicLimit, 0, kMaxPages, &public_limit))) {
    StateChanged();
    return false;
  }
  const auto unless_checked = ChangeRule::kMarkUnlessChecked;
  if (const Radio_ItemGUIData* lock = RadioOf(Item(kLock)); lock != nullptr && s.lockShown) {
    WriteSetValue(Item(kLock), key_, NumberText(s.lockOn ? lock->value2 : lock->value1), unless_checked);
  }
  WriteSetValue(Item(kAdminPassword), key_, s.password, unless_checked);
  LeafTreeNode* public_functions = Item(kPublicFunctions);
  for (size_t k = 0; k < kGuardV2Functions; ++k) {
    const Radio_ItemGUIData* radio = FunctionRadio(public_functions, static_cast<size_t>(kGuardV2FunctionTable[k].index));
    // Functions that are disabled or have no radio are passed over, so no value is set for them.
    if (!s.functions[k].enabled || radio == nullptr) continue;
    WriteSetValue(public_functions, NumberText(FunctionNumber(k)),
                  NumberText(s.functions[k].checked ? radio->value1 : radio->value2), unless_checked);
  }
  if (const Radio_ItemGUIData* limit_on = RadioOf(Item(kPublicLimitOn))) {
    WriteSetValue(Item(kPublicLimitOn), key_, NumberText(s.publicLimitOn ? limit_on->value1 : limit_on->value2),
                  ChangeRule::kMarkChanged);
  }
  WriteSetValue(Item(kPublicLimit), key_, NumberText(public_limit), ChangeRule::kMarkChanged);
  LeafTreeNode* functions = Item(kUserFunctions);
  const Radio_ItemGUIData* limit_on = RadioOf(Item(kUserLimitOn));
  int32_t highest_used = 0;
  for (int32_t j = 1; j <= static_cast<int32_t>(s.rows.size()); ++j) {
    const std::u16string key = RowKey(j);
    const std::vector<std::u16string>& row = s.rows[static_cast<size_t>(j - 1)];
    const std::u16string& pin = pins_[static_cast<size_t>(j - 1)];
    WriteSetValue(Item(kUserNames), key, row[1], unless_checked);
    WriteSetValue(Item(kUserPins), key, pin, unless_checked);
    // Keeps the zero-based index of the last row with both a name and a PIN: if rows 1 and 3 are
    // filled, it ends as 2. It is 0 both when no row qualifies and when just the first does.
    if (!row[1].empty() && !pin.empty()) highest_used = j - 1;
    for (size_t k = 0; k < kGuardV2Functions; ++k) {
      const std::u16string& cell = row[static_cast<size_t>(kGuardV2FunctionTable[k].column)];
      const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(kGuardV2FunctionTable[k].index));
      if (cell == kUnsupportedCell || radio == nullptr) continue;
      // Turns the cell text back into a value: label2 gives value2, any other supported text gives
      // value1.
      WriteSetValue(functions, RowFunctionKey(j, FunctionNumber(k)),
                    NumberText(cell == radio->label2 ? radio->value2 : radio->value1), unless_checked);
    }
    if (limit_on != nullptr) {
      WriteSetValue(Item(kUserLimitOn), key,
                    NumberText(row[kV2LimitOnColumn] == limit_on->label1 ? limit_on->value1 : limit_on->value2),
                    ChangeRule::kMarkChanged);
    }
    if (Item(kUserLimit) != nullptr) WriteSetValue(Item(kUserLimit), key, row[kV2LimitColumn], ChangeRule::kMarkChanged);
  }
  // The PC permission's values were written by its dialog; their marks are set anew here.
  if (Item(kPcRestriction) != nullptr) {
    // Sets the changed mark when a value has been set under the key and differs from the one read.
    // It does not clear a mark that is already there.
    auto remark = [](LeafTreeNode* item, const std::u16string& key) {
      if (item != nullptr && item->setValues.count(key) != 0 && SetValueOf(item, key) != ReadValueOf(item, key)) {
        item->changed = 1;
      }
    };
    remark(Item(kPcRestriction), key_);
    if (Item(kCardAuth) != nullptr && Item(kCardNumbers) != nullptr && HasReadValues(Item(kCardAuth))) {
      remark(Item(kCardAuth), key_);
    }
    const int64_t entries = LeadingNumber(ReadValueOf(Item(kPcEntries), key_));
    for (int32_t e = 1; e <= entries && e <= kMaxRows; ++e) {
      // Logins, ids and card numbers are keyed by the text read from the label item, not by the
      // row number. The loop stops at kMaxRows whatever count was read.
      const std::u16string entry_key = ReadValueOf(Item(kPcLabels), RowKey(e));
      for (uint32_t id : {kPcLogins, kPcIds, kCardNumbers}) remark(Item(id), entry_key);
    }
  }
  // One device alone needs no check. If the check does not finish well, the dialog closes as
  // cancelled, unlike the field checks above, which leave it open for correction.
  if (records_.size() > 1) {
    std::u16string warning;
    const bool ok = UserCapacityCheck(records_, ids_).CheckUsers(kUserRows, highest_used, &warning);
    if (!FinishCapacityCheck(ok, warning, 0)) {
      EndDialog(winkit::IDCANCEL);
      return false;
    }
  }
  return true;
}

// A confirmed reset ends the dialog through EndDialog and not through OnOk, which is where grid
// edits are written.
void CSettingDlg_UserFuncGuard_v2::OnAllCounterReset() {
  if (ConfirmCounterReset(Item(kCounterReset))) EndDialog(winkit::IDOK);
}

void CSettingDlg_UserFuncGuard_v2::OnExportCsv() { ExportCounterCsv(SecondGenerationCounters(page_), key_); }

void CSettingDlg_UserFuncGuard_v2::OnCounterReport() { WriteCounterReport(SecondGenerationCounters(page_), key_); }

// The nested dialog receives the items themselves, so its result code is not needed here. Its
// arguments run frequency, weekday, day, time, which is not the order of the ids.
void CSettingDlg_UserFuncGuard_v2::OnAutoCounterReset() {
  CSettingDlg_AutoCounterReset reset(Item(kResetFrequency), Item(kResetWeekday), Item(kResetDay), Item(kResetTime));
  winkit::RunModal(reset);
}

// Names and row count come from the same items as the user list. Names edited in the grid reach
// those items in OnOk, so until then this dialog is given the earlier ones. OnOk later renews the
// changed marks of the permission items.
void CSettingDlg_UserFuncGuard_v2::OnPcUserPermission() {
  PcPermissionItems items;
  items.restriction = Item(kPcRestriction);
  items.cardAuth = Item(kCardAuth);
  items.entryCount = Item(kPcEntries);
  items.entryLabel = Item(kPcLabels);
  items.loginName = Item(kPcLogins);
  items.guardId = Item(kPcIds);
  items.cardNumber = Item(kCardNumbers);
  items.idNames = Item(kUserNames);
  items.idCount = Item(kUserRows);
  CSettingDlg_PcUserPermission permission(items);
  winkit::RunModal(permission);
}

// The caller passes plain titles, and a single ampersand in a control's text would mark a shortcut
// key, so they are doubled here, once. The confirmation starts equal to the PIN, so an untouched
// PIN passes OnOk.
void CSettingDlg_UserFuncGuard2_v2::OnInitDialog() {
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  state.limitLabel = GetCatalogString("DEV052270000");
  SetHeadings(&state);
  state.pinConfirm = state.pin;
  for (GuardFunctionBox& box : state.functions) box.label = DoubleAmpersands(box.label);
  state.counters.monoLabel = DoubleAmpersands(state.counters.monoLabel);
  StateChanged();
}

// Checks the fields without writing to any item; the list dialog's OnEdit copies the state back
// after IDOK. An empty limit becomes 0 before its range check.
bool CSettingDlg_UserFuncGuard2_v2::OnOk() {
  if (state.pin != state.pinConfirm) {
    ShowCatalogMessage("PRO000100058", winkit::MB_OK);
    return false;
  }
  if (state.limit.empty()) state.limit = u"0";
  long long limit = 0;
  if (!winkit::CheckTextLength(state.name, kLongestName) || !winkit::CheckTextLength(state.pin, kLongestPin) ||
      (state.limitEnabled && !winkit::CheckIntField(state.limit, 0, kMaxPages, &limit))) {
    StateChanged();
    return false;
  }
  return true;
}

}  // namespace unitconf
