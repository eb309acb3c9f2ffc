/*
 * Edits restriction entries and the users assigned to them, as two grids over one settings page.
 * OnInitDialog decides which optional columns exist, builds the entry columns and loads the
 * entries before the users, because a user's cell shows the label of its entry. The edit handlers
 * give one row to a nested dialog and take it back on IDOK. OnOk writes both grids to the items
 * and, for several devices, checks capacity and records the user rows beyond it. Mode 31 uses its
 * own function list and entry dialog.
 */
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"

#include <algorithm>

#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/capacity_check.h"
#include "unitconf/dialogs/counter_report.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/guard_v3_entry_dlgs.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// A column title with its function group in front ("Fax" and "Send"), unless the title
// already begins with the group's word: "Fax Send" stays, never "Fax Fax Send".
std::u16string Prefixed(const std::u16string& prefix, const std::u16string& separator, const std::u16string& title) {
  // The prefix must end at the end of the title, a space or a colon, so "Faxing" is not taken as
  // already prefixed with "Fax". An empty prefix returns the title alone, without a leading
  // separator.
  const bool has_it = title.size() >= prefix.size() && title.compare(0, prefix.size(), prefix) == 0 &&
                      (title.size() == prefix.size() || title[prefix.size()] == u' ' || title[prefix.size()] == u':');
  return has_it || prefix.empty() ? title : prefix + separator + title;
}

// The public functions, the entry functions and the entry count have two ids each, such as 5220
// and 336. FunctionItem and EntryCountItem pick the one the page has.
enum : uint32_t {
  kPublicFunctions = 5220, kPublicFunctionsScan = 336, kEntryNames = 282, kEntryFunctions = 285,
  kEntryFunctionsScan = 335, kEntryCount = 297, kEntryCountScan = 337, kUserCount = 299, kUserNames = 289,
  kUserPins = 290, kUserMail = 342, kMailColumn = 5316, kMailLength = 343, kUserCards = 291, kUserOutput = 309,
  kOutputKinds = 5366, kUserEntry = 292, kPublicLimitOn = 5227, kPublicLimit = 5228, kEntryLimitOn = 283,
  kEntryLimit = 286, kPublicMono = 5229, kPublicColour = 5230, kPublicLastMono = 5231, kEntryMono = 287,
  kEntryColour = 288, kEntryLastMono = 294, kCounterReset = 293, kResetFrequency = 5245, kResetTime = 5246,
  kResetWeekday = 5247, kResetDay = 5248,
};

// Gives the order of the entry columns. Codes below kV3LimitOnCode are zero-based radio indexes;
// the named codes stand for limit and counter columns. OnEditEntry relies on the first twelve
// being functions.
const std::vector<int32_t> kMode3Codes = {10, 9, 4, 2, 3, 8, 13, 6, 14, 12, 11, 16,
                                          kV3LimitOnCode, kV3LimitCode, 7, kV3TotalCode, kV3MonoCode, kV3ColorCode};
// Mode 31 has function columns only, so its grid shows neither limits nor counters.
const std::vector<int32_t> kMode31Codes = {11, 4, 18, 17, 20, 21, 16, 23, 13, 22};
// The line dialog 199's thirteen functions: the first twelve table columns, then index 7.
constexpr size_t kLineFunctionsFromTable = 12;
constexpr int32_t kColorRestrictIndex = 7;
constexpr int32_t kMaxRows = 1000;
// Columns 0 and 1 hold the number and the name, so entryCodes[c] describes column c + 2.
constexpr size_t kFirstCodeColumn = 2;

bool IsFunction(int32_t code) { return code < kV3LimitOnCode; }

std::u16string Catalog(const char* id) { return GetCatalogString(id); }


// Keeps a count read from the device within 0..kMaxRows before narrowing it: -1 becomes 0 and 2500
// becomes 1000.
int32_t Bounded(int64_t n) { return static_cast<int32_t>(n < 0 ? 0 : (n > kMaxRows ? kMaxRows : n)); }

}  // namespace

// The leaf parameter is unnamed and unused; the dialog works from the page and the key.
CSettingDlg_UserFuncGuard_V3::CSettingDlg_UserFuncGuard_V3(LeafTreeNode*, InterTreeNode* page, std::u16string key,
                                                           const std::vector<DeviceRecord>& records,
                                                           const std::vector<std::u16string>& device_ids, int32_t mode)
    : page_(page), key_(std::move(key)), records_(records), ids_(device_ids), mode_(mode) {}

LeafTreeNode* CSettingDlg_UserFuncGuard_V3::Item(uint32_t id) const { return FindItem(page_, id); }

// Prefers the first id and falls back to the scan id. The result is null if the page has neither.
LeafTreeNode* CSettingDlg_UserFuncGuard_V3::FunctionItem(bool public_row) const {
  if (public_row) return Item(kPublicFunctions) != nullptr ? Item(kPublicFunctions) : Item(kPublicFunctionsScan);
  return Item(kEntryFunctions) != nullptr ? Item(kEntryFunctions) : Item(kEntryFunctionsScan);
}

LeafTreeNode* CSettingDlg_UserFuncGuard_V3::EntryCountItem() const {
  return Item(kEntryCount) != nullptr ? Item(kEntryCount) : Item(kEntryCountScan);
}

bool CSettingDlg_UserFuncGuard_V3::ColourRead() const {
  return Item(kPublicColour) != nullptr && !ReadValueOf(Item(kPublicColour), key_).empty();
}

// Counts the restriction entries without the public row, which LoadEntries adds as row 0.
int32_t CSettingDlg_UserFuncGuard_V3::Entries() const { return Bounded(LeadingNumber(ReadValueOf(EntryCountItem(), key_))); }

// Row 0 is the public row, whose values are keyed by the function number alone; other rows combine
// row and function number. Function index 10 in row 0 therefore gives the number 11.
std::u16string CSettingDlg_UserFuncGuard_V3::EntryKey(int32_t row, int32_t function_index) const {
  return row == 0 ? NumberText(function_index + 1) : RowFunctionKey(row, function_index + 1);
}

// The order matters: the three column flags come before LoadUsers, which lays out its columns by
// them. BuildEntryColumns comes before LoadEntries, which sizes its rows by the columns, and
// LoadEntries fills the labels that LoadUsers looks up.
void CSettingDlg_UserFuncGuard_V3::OnInitDialog() {
  GuardV3State& s = state;
  s.okText = Catalog("MES000161110");
  s.cancelText = Catalog("MES000161111");
  s.editText = Catalog("MES000000107");
  s.caption = Catalog("MES000100013");
  s.entriesLabel = Catalog("PRO000100088");
  if (mode_ == 31) s.entriesLabel += u"(" + Catalog("DEV051890024") + u")";
  s.usersLabel = Catalog("PRO000100089");
  s.autoResetText = Catalog("MES000080109");
  s.resetText = Catalog("MES000080111");
  s.csvText = Catalog("MES000080112");
  s.reportText = Catalog("MES000080113");
  cardColumn_ = HasReadValues(Item(kUserCards));
  const int64_t mail = LeadingNumber(ReadValueOf(Item(kMailColumn), u"0"));
  // The mail column needs both items and a reading of 1 or 2; any other number leaves it out.
  emailColumn_ = Item(kMailColumn) != nullptr && Item(kUserMail) != nullptr && (mail == 1 || mail == 2);
  outputColumn_ = Item(kUserOutput) != nullptr && Item(kUserOutput)->readOk == 1;
  BuildEntryColumns();
  LoadEntries();
  LoadUsers();
  s.resetEnabled = Item(kCounterReset) != nullptr;
  s.autoResetEnabled = Item(kResetFrequency) != nullptr;
  s.csvEnabled = Item(kPublicMono) != nullptr && Item(kEntryMono) != nullptr && OneDevice();
  s.reportEnabled = Item(kPublicLastMono) != nullptr && Item(kEntryLastMono) != nullptr && OneDevice();
  StateChanged();
}

// Pushes a title and its code together, so that entryColumns and entryCodes stay in step with an
// offset of two. The other methods find a cell through that offset.
void CSettingDlg_UserFuncGuard_V3::BuildEntryColumns() {
  GuardV3State& s = state;
  s.entryColumns = {Catalog("MES000080150"), TitleOf(Item(kEntryNames))};
  s.entryCodes.clear();
  const LeafTreeNode* functions = FunctionItem(false);
  for (int32_t code : mode_ == 31 ? kMode31Codes : kMode3Codes) {
    std::u16string title;
    if (IsFunction(code)) {
      const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(code));
      const std::u16string radio_title = radio != nullptr ? radio->title : u"";
      if (mode_ == 31) {
        // Three of the mode 31 titles come from the catalog; the rest use the radio's own title.
        title = code == 4 ? Catalog("DEV051890027") : code == 11 ? Catalog("DEV051890026")
                : code == 13 ? Catalog("DEV051890033") : radio_title;
      } else if (code == 2 || code == 3) {
        title = Prefixed(Catalog("MES000080116"), u" ", radio_title);
      } else if (code == 6 || code == 14) {
        title = Prefixed(Catalog("MES000080108"), u": ", radio_title);
      } else if (code == 8 || code == 13) {
        title = Prefixed(Catalog("MES000080117"), u": ", radio_title);
      } else if (code == 11 || code == 12) {
        title = Prefixed(Catalog("MES000080118"), u" ", radio_title);
      } else {
        title = radio_title;
      }
    } else if (code == kV3LimitOnCode) {
      title = Catalog("MES000080106");
    } else if (code == kV3LimitCode) {
      title = Catalog("MES000080106") + u" " + TitleOf(Item(kPublicLimitOn));
    } else {
      // Skipping here drops both the title and the code, so a counter that cannot be shown leaves
      // no gap in the grid. The total needs one device and the mono item; mono and colour also
      // need a colour reading.
      if (!OneDevice() || Item(kPublicMono) == nullptr) continue;
      if (code != kV3TotalCode && !ColourRead()) continue;
      title = code == kV3TotalCode ? Catalog("MES000120100")
              : TitleOf(Item(code == kV3MonoCode ? kPublicMono : kPublicColour));
    }
    s.entryColumns.push_back(title);
    s.entryCodes.push_back(code);
  }
}

// Loads the public row and then the entries into one grid, with row 0 for the public row.
// Supported functions and limits show set values, counters show read values.
void CSettingDlg_UserFuncGuard_V3::LoadEntries() {
  GuardV3State& s = state;
  s.entryRows.clear();
  labels_.clear();
  const int32_t n = Entries();
  for (int32_t r = 0; r <= n; ++r) {
    const bool public_row = r == 0;
    LeafTreeNode* functions = FunctionItem(public_row);
    const std::u16string key = RowKey(r);
    std::vector<std::u16string> row(s.entryColumns.size());
    row[0] = public_row ? u"" : key;
    row[1] = public_row ? Catalog("DEV051890000") : SetValueOf(Item(kEntryNames), key);
    // The public row gets no label, so labels_[0] belongs to entry 1. OnEditEntry and LoadUsers
    // both depend on this shift by one.
    if (!public_row) labels_.push_back(key + u":" + row[1]);
    LeafTreeNode* limit_on = Item(public_row ? kPublicLimitOn : kEntryLimitOn);
    // Limits and counters of the public row are stored under the device key, those of an entry
    // under its row key.
    const std::u16string single = public_row ? key_ : key;
    const std::u16string mono = ReadValueOf(Item(public_row ? kPublicMono : kEntryMono), single);
    const std::u16string colour = ReadValueOf(Item(public_row ? kPublicColour : kEntryColour), single);
    for (size_t c = 0; c < s.entryCodes.size(); ++c) {
      const int32_t code = s.entryCodes[c];
      std::u16string& cell = row[kFirstCodeColumn + c];
      if (IsFunction(code)) {
        const std::u16string fn_key = EntryKey(r, code);
        const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(code));
        if (radio == nullptr || !FunctionSupported(page_, functions, fn_key)) {
          cell = kUnsupportedCell;
        } else {
          // A function shows label1 unless its value is value2, whereas the limit switch below
          // shows label2 unless its value is value1. The two fall back to different choices for an
          // empty value.
          cell = SetValueOf(functions, fn_key) == NumberText(radio->value2) ? radio->label2 : radio->label1;
        }
      } else if (code == kV3LimitOnCode) {
        if (const Radio_ItemGUIData* radio = RadioOf(limit_on)) {
          cell = SetValueOf(limit_on, single) == NumberText(radio->value1) ? radio->label1 : radio->label2;
        }
      } else if (code == kV3LimitCode) {
        cell = SetValueOf(Item(public_row ? kPublicLimit : kEntryLimit), single);
      } else if (code == kV3TotalCode) {
        cell = CounterSum(mono, colour);
      } else {
        cell = code == kV3MonoCode ? mono : colour;
      }
    }
    s.entryRows.push_back(std::move(row));
  }
}

std::u16string CSettingDlg_UserFuncGuard_V3::OutputCell(const std::u16string& value) const {
  static const char* const kKinds[] = {"DEV003090001", "DEV003090002", "DEV003090003", "DEV003090004", "DEV003090005"};
  const int64_t n = LeadingNumber(value);
  // Accepts exactly the texts 1 to 5. Comparing with NumberText(n) turns away forms such as "03"
  // or "3x", and the range keeps the index n - 1 inside the table.
  if (value.empty() || n < 1 || n > 5 || value != NumberText(n)) return u"";
  return Catalog(kKinds[n - 1]);
}

// Builds the user grid from the column flags and the labels, so it must run after both are ready.
// Rows and pins_ are filled together and share their index.
void CSettingDlg_UserFuncGuard_V3::LoadUsers() {
  GuardV3State& s = state;
  s.userColumns = {Catalog("MES000080150"), TitleOf(Item(kUserNames)), TitleOf(Item(kUserPins))};
  // Each optional column notes its position as it is added. With mail and output but no card, mail
  // is column 3, output 4 and the entry 5. A position may be used only while its flag is true.
  if (emailColumn_) { emailCol_ = s.userColumns.size(); s.userColumns.push_back(TitleOf(Item(kUserMail))); }
  if (cardColumn_) { cardCol_ = s.userColumns.size(); s.userColumns.push_back(TitleOf(Item(kUserCards))); }
  if (outputColumn_) { outputCol_ = s.userColumns.size(); s.userColumns.push_back(TitleOf(Item(kUserOutput))); }
  entryCol_ = s.userColumns.size();
  s.userColumns.push_back(TitleOf(Item(kUserEntry)));
  s.userRows.clear();
  pins_.clear();
  // Every slot starts as 255 and is replaced only by a value of 0 or one that OutputCell can show,
  // so any other value leaves 255 in place. Rows past kV3OutputRows have no slot.
  outputs_.assign(kV3OutputRows, u"255");
  const int32_t m = Bounded(LeadingNumber(ReadValueOf(Item(kUserCount), key_)));
  for (int32_t u = 1; u <= m; ++u) {
    const std::u16string key = RowKey(u);
    std::vector<std::u16string> row(s.userColumns.size());
    row[0] = key;
    row[1] = SetValueOf(Item(kUserNames), key);
    pins_.push_back(SetValueOf(Item(kUserPins), key));
    row[2] = pins_.back().empty() ? u"" : kPinMask;
    if (emailColumn_) row[emailCol_] = SetValueOf(Item(kUserMail), key);
    if (cardColumn_) row[cardCol_] = SetValueOf(Item(kUserCards), key);
    if (outputColumn_) {
      const std::u16string output = SetValueOf(Item(kUserOutput), key);
      const std::u16string shown = OutputCell(output);
      if ((output == u"0" || !shown.empty()) && static_cast<size_t>(u - 1) < outputs_.size()) outputs_[u - 1] = output;
      row[outputCol_] = shown;
    }
    const int64_t entry = LeadingNumber(SetValueOf(Item(kUserEntry), key));
    // The stored entry number counts from 1 and labels_ from 0. A number of 0 or one beyond the
    // labels leaves the cell blank.
    row[entryCol_] = entry >= 1 && entry <= static_cast<int64_t>(labels_.size()) ? labels_[entry - 1] : u"";
    s.userRows.push_back(std::move(row));
  }
}

// Opens the selected entry, or the public row, in the dialog that fits the mode. The grid changes
// only after IDOK, and the items not before OnOk.
void CSettingDlg_UserFuncGuard_V3::OnEditEntry() {
  GuardV3State& s = state;
  if (s.selectedEntry < 0 || s.selectedEntry >= static_cast<int32_t>(s.entryRows.size())) return;
  const int32_t r = s.selectedEntry;
  const bool public_row = r == 0;
  std::vector<std::u16string>& row = s.entryRows[static_cast<size_t>(r)];
  LeafTreeNode* functions = FunctionItem(public_row);
  const std::u16string caption = Catalog("PRO000100088") + u" : " +
                                 (public_row ? TitleOf(functions) : Catalog("DEV052410000") + NumberText(r));
  // Finds the grid column that holds a code, or -1 when that column was left out. In mode 3, code
  // 4 is third in the list and so sits in column 4.
  auto column_of = [&](int32_t code) -> int32_t {
    for (size_t c = 0; c < s.entryCodes.size(); ++c) {
      if (s.entryCodes[c] == code) return static_cast<int32_t>(kFirstCodeColumn + c);
    }
    return -1;
  };
  // Reads the tick from the cell text, so edits made since loading are kept. An unsupported cell
  // does not count as ticked.
  auto checked = [&](int32_t code) {
    const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(code));
    const int32_t col = column_of(code);
    return radio != nullptr && col >= 0 && row[static_cast<size_t>(col)] == radio->label1;
  };
  // Stores a tick as the text of choice 1 or 2. An unsupported function gets the unsupported cell
  // again, whatever the dialog returned, and a code without a column is ignored.
  auto apply = [&](int32_t code, bool on) {
    const int32_t col = column_of(code);
    if (col < 0) return;
    const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(code));
    const bool supported = radio != nullptr && FunctionSupported(page_, functions, EntryKey(r, code));
    row[static_cast<size_t>(col)] = supported ? (on ? radio->label1 : radio->label2) : std::u16string(kUnsupportedCell);
  };
  std::vector<int32_t> function_codes;
  for (int32_t code : s.entryCodes) {
    if (IsFunction(code)) function_codes.push_back(code);
  }
  if (mode_ == 31) {
    CSettingDlg_UserFuncGuardRestFunc_V3_VSK20 entry;
    entry.caption = caption;
    entry.name = public_row ? u"" : row[1];
    entry.nameEditable = public_row ? 0 : 1;
    // Position i in the dialog stands for function_codes[i], both here and when the results are
    // applied, so the order must not change in between. The double bound covers lists of different
    // length.
    for (size_t i = 0; i < kV3Destinations && i < function_codes.size(); ++i) {
      entry.destinationAvailable[i] = FunctionSupported(page_, functions, EntryKey(r, function_codes[i])) ? 1 : 0;
      entry.destinationChecks[i] = checked(function_codes[i]) ? 1 : 0;
    }
    if (winkit::RunModal(entry) != winkit::IDOK) return;
    if (!public_row) row[1] = entry.name;
    for (size_t i = 0; i < kV3Destinations && i < function_codes.size(); ++i) {
      apply(function_codes[i], entry.destinationChecks[i] != 0);
    }
  } else {
    // Puts the codes in the order the dialog's thirteen lines expect. The grid lists index 7 after
    // the limit columns, but function_codes holds functions only; it is cut to its first twelve,
    // ending with 16, and 7 is added as the thirteenth.
    std::vector<int32_t> line = function_codes;
    line.resize(std::min(line.size(), kLineFunctionsFromTable));
    line.push_back(kColorRestrictIndex);
    CSettingDlg_UserFuncGuardRestFunc_V3 entry;
    entry.caption = caption;
    entry.name = public_row ? u"" : row[1];
    entry.nameEditable = public_row ? 0 : 1;
    for (size_t i = 0; i < kV3Functions && i < line.size(); ++i) {
      const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(line[i]));
      entry.functionLabels[i] = radio != nullptr ? radio->title : u"";
      entry.functionEnabled[i] = FunctionSupported(page_, functions, EntryKey(r, line[i])) ? 1 : 0;
      entry.functionChecks[i] = checked(line[i]) ? 1 : 0;
    }
    const Radio_ItemGUIData* limit_radio = RadioOf(Item(public_row ? kPublicLimitOn : kEntryLimitOn));
    const int32_t limit_on_col = column_of(kV3LimitOnCode), limit_col = column_of(kV3LimitCode);
    entry.maxPagesOn = limit_radio != nullptr && limit_on_col >= 0 && row[static_cast<size_t>(limit_on_col)] == limit_radio->label1;
    // The dialog takes the limit as a number; without a limit column it starts at 0.
    entry.maxPages = limit_col >= 0 ? static_cast<int32_t>(LeadingNumber(row[static_cast<size_t>(limit_col)])) : 0;
    LeafTreeNode* mono = Item(public_row ? kPublicMono : kEntryMono);
    entry.showCounters = mono != nullptr && OneDevice();
    entry.showColorCounters = ColourRead();
    entry.monoLabel = TitleOf(mono);
    entry.colorLabel = TitleOf(Item(public_row ? kPublicColour : kEntryColour));
    if (OneDevice()) {
      // A column that BuildEntryColumns left out gives -1, and the matching count then keeps the
      // dialog's own initial value.
      const int32_t total = column_of(kV3TotalCode), m = column_of(kV3MonoCode), c = column_of(kV3ColorCode);
      if (total >= 0) entry.totalCount = row[static_cast<size_t>(total)];
      if (m >= 0) entry.monoCount = row[static_cast<size_t>(m)];
      if (c >= 0) entry.colorCount = row[static_cast<size_t>(c)];
    }
    if (winkit::RunModal(entry) != winkit::IDOK) return;
    if (!public_row) row[1] = entry.name;
    for (size_t i = 0; i < kV3Functions && i < line.size(); ++i) apply(line[i], entry.functionChecks[i] != 0);
    if (limit_radio != nullptr && limit_on_col >= 0) {
      row[static_cast<size_t>(limit_on_col)] = entry.maxPagesOn != 0 ? limit_radio->label1 : limit_radio->label2;
    }
    if (limit_col >= 0) row[static_cast<size_t>(limit_col)] = NumberText(entry.maxPages);
  }
  // Keeps the label in step with the new name, so the user dialog offers it. Entry 2 renamed to
  // "Sales" becomes "2:Sales" at index 1.
  if (!public_row) labels_[static_cast<size_t>(r - 1)] = NumberText(r) + u":" + row[1];
  StateChanged();
}

// Edits one user row in a nested dialog. Optional fields are passed and taken back only if their
// columns exist, because their positions are not set otherwise.
void CSettingDlg_UserFuncGuard_V3::OnEditUser() {
  GuardV3State& s = state;
  if (s.selectedUser < 0 || s.selectedUser >= static_cast<int32_t>(s.userRows.size())) return;
  const size_t u = static_cast<size_t>(s.selectedUser);
  std::vector<std::u16string>& row = s.userRows[u];
  CSettingDlg_UserFuncGuardUser_V3 user(Item(kUserOutput), Item(kOutputKinds));
  // "Users : User 2", in the form of the entry's caption (the entry's word is no user's).
  user.caption = Catalog("PRO000100089") + u" : " + Catalog("PRO000100099") + NumberText(s.selectedUser + 1);
  user.nameLabel = TitleOf(Item(kUserNames));
  user.pinLabel = TitleOf(Item(kUserPins));
  user.emailLabel = emailColumn_ ? TitleOf(Item(kUserMail)) : Catalog("DEV003420000");
  user.cardIdLabel = cardColumn_ ? TitleOf(Item(kUserCards)) : Catalog("DEV002910000");
  user.outputLabel = (outputColumn_ ? TitleOf(Item(kUserOutput)) : Catalog("DEV003090000")) + u":";
  user.restrictionLabel = TitleOf(Item(kUserEntry)) + u":";
  user.emailEnabled = emailColumn_ ? 1 : 0;
  user.cardIdEnabled = cardColumn_ ? 1 : 0;
  // Item 343 selects the mail length: a reading of exactly 1 allows 255, anything else 60.
  user.emailMaxLength = ReadValueOf(Item(kMailLength), u"0") == u"1" ? 255 : 60;
  user.name = row[1];
  user.pin = pins_[u];
  if (emailColumn_) user.email = row[emailCol_];
  if (cardColumn_) user.cardId = row[cardCol_];
  user.outputValue = OutputOf(u);
  // Despite its name this carries the label text of the entry, not a number; it goes back into the
  // cell as text.
  user.restrictionIndex = row[entryCol_];
  user.outputKinds = {u"1", u"2", u"3", u"4", u"5"};
  user.restrictionNames = labels_;
  if (winkit::RunModal(user) != winkit::IDOK) return;
  row[1] = user.name;
  if (pins_[u] != user.pin) pins_[u] = user.pin;
  row[2] = user.pin.empty() ? u"" : kPinMask;
  if (emailColumn_) row[emailCol_] = user.email;
  if (cardColumn_) row[cardCol_] = user.cardId;
  // Rows past the end of outputs_ have no slot, so the value is not stored for them.
  if (u < outputs_.size()) outputs_[u] = user.outputValue;
  if (outputColumn_) {
    // 0 blanks the cell and 1 to 5 show their text. Any other value, such as the initial 255,
    // leaves the cell as it was.
    if (user.outputValue == u"0") row[outputCol_].clear();
    else if (!OutputCell(user.outputValue).empty()) row[outputCol_] = OutputCell(user.outputValue);
  }
  row[entryCol_] = user.restrictionIndex;
  StateChanged();
}

// Writes the entry grid first and then the user grid, turning cell texts back into values. Counter
// columns match none of the branches, so they are not written. The capacity check comes last
// because it needs the entry numbers gathered from the user rows.
bool CSettingDlg_UserFuncGuard_V3::OnOk() {
  GuardV3State& s = state;
  const auto unless_checked = ChangeRule::kMarkUnlessChecked;
  for (size_t r = 0; r < s.entryRows.size(); ++r) {
    const bool public_row = r == 0;
    const std::vector<std::u16string>& row = s.entryRows[r];
    LeafTreeNode* functions = FunctionItem(public_row);
    const std::u16string single = public_row ? key_ : RowKey(static_cast<int32_t>(r));
    for (size_t c = 0; c < s.entryCodes.size(); ++c) {
      const int32_t code = s.entryCodes[c];
      const std::u16string& cell = row[kFirstCodeColumn + c];
      if (IsFunction(code)) {
        const Radio_ItemGUIData* radio = FunctionRadio(functions, static_cast<size_t>(code));
        // An unsupported cell holds no choice, so nothing is set for that function.
        if (cell == kUnsupportedCell || radio == nullptr) continue;
        WriteSetValue(functions, EntryKey(static_cast<int32_t>(r), code),
                      NumberText(cell == radio->label2 ? radio->value2 : radio->value1), unless_checked);
      } else if (code == kV3LimitOnCode) {
        LeafTreeNode* limit_on = Item(public_row ? kPublicLimitOn : kEntryLimitOn);
        if (const Radio_ItemGUIData* radio = RadioOf(limit_on)) {
          WriteSetValue(limit_on, single, NumberText(cell == radio->label1 ? radio->value1 : radio->value2),
                        ChangeRule::kMarkChanged);
        }
      } else if (code == kV3LimitCode) {
        WriteSetValue(Item(public_row ? kPublicLimit : kEntryLimit), single, cell, ChangeRule::kMarkChanged);
      }
    }
    // The public row's name is a fixed catalog text and has no item to go to.
    if (!public_row) WriteSetValue(Item(kEntryNames), single, row[1], unless_checked);
  }
  int32_t highest_user = 0;
  std::vector<int32_t> user_entries;
  for (size_t u = 0; u < s.userRows.size(); ++u) {
    const std::u16string key = RowKey(static_cast<int32_t>(u + 1));
    const std::vector<std::u16string>& row = s.userRows[u];
    WriteSetValue(Item(kUserNames), key, row[1], ChangeRule::kMarkChanged);
    WriteSetValue(Item(kUserPins), key, pins_[u], ChangeRule::kMarkChanged);
    // Ends as the zero-based index of the last user with both a name and a PIN: users 1 and 4
    // filled give 3. It also stays 0 when no user qualifies.
    if (!row[1].empty() && !pins_[u].empty()) highest_user = static_cast<int32_t>(u);
    if (emailColumn_) WriteSetValue(Item(kUserMail), key, row[emailCol_], ChangeRule::kMarkChanged);
    if (cardColumn_) WriteSetValue(Item(kUserCards), key, row[cardCol_], ChangeRule::kMarkChanged);
    if (outputColumn_) WriteSetValue(Item(kUserOutput), key, OutputOf(u), ChangeRule::kMarkChanged);
    const std::u16string& entry_cell = row[entryCol_];
    // The cell reads like "3:Sales", and its leading number 3 is the entry. A blank cell is
    // written as 0, which LoadUsers shows as blank again.
    const int32_t entry = entry_cell.empty() ? 0 : static_cast<int32_t>(LeadingNumber(entry_cell));
    WriteSetValue(Item(kUserEntry), key, NumberText(entry), ChangeRule::kMarkChanged);
    user_entries.push_back(entry);
  }
  // The table outlives this call, so it is emptied even for a single device; otherwise rows noted
  // by an earlier OK would still be skipped.
  RowSkipTable().clear();
  if (records_.size() > 1) {
    std::u16string warning;
    const uint32_t entry_item = Item(kEntryCountScan) != nullptr ? kEntryCountScan : kEntryCount;
    UserCapacityCheck check(records_, ids_);
    const bool ok = check.CheckUsersAndEntries(kUserCount, entry_item, Entries(), highest_user, user_entries, &warning);
    // When the check does not finish well, the dialog closes as cancelled and the skip table stays
    // empty.
    if (!FinishCapacityCheck(ok, warning, kUserNumWarnThirdGeneration)) {
      EndDialog(winkit::IDCANCEL);
      return false;
    }
    FillRowSkipTable(check.UserCapacities());
  }
  return true;
}

// Matches capacities to device ids by position and stops at the shorter list.
void CSettingDlg_UserFuncGuard_V3::FillRowSkipTable(const std::vector<int32_t>& capacities) const {
  // A device is not sent the user rows it cannot hold: rows beyond its capacity.
  const int32_t rows = static_cast<int32_t>(state.userRows.size());
  for (size_t i = 0; i < capacities.size() && i < ids_.size(); ++i) {
    std::vector<int32_t> skipped;
    // Row numbers count from 1. With a capacity of 50 and 53 rows, rows 51, 52 and 53 are skipped.
    // A negative capacity is treated as 0, so every row is skipped.
    for (int32_t row = std::max(capacities[i], 0) + 1; row <= rows; ++row) skipped.push_back(row);
    // A device with room for all rows gets no entry in the table.
    if (!skipped.empty()) RowSkipTable()[ids_[i]] = std::move(skipped);
  }
}

// Closes the dialog directly after a confirmed reset, so the writes in OnOk are not part of this
// path.
void CSettingDlg_UserFuncGuard_V3::OnAllCounterReset() {
  if (ConfirmCounterReset(Item(kCounterReset))) EndDialog(winkit::IDOK);
}

void CSettingDlg_UserFuncGuard_V3::OnExportCsv() { ExportCounterCsv(ThirdGenerationCounters(page_), key_); }

void CSettingDlg_UserFuncGuard_V3::OnCounterReport() { WriteCounterReport(ThirdGenerationCounters(page_), key_); }

// Hands over the items themselves, in the order frequency, weekday, day, time. The dialog's result
// code is not used.
void CSettingDlg_UserFuncGuard_V3::OnAutoCounterReset() {
  CSettingDlg_AutoCounterReset reset(Item(kResetFrequency), Item(kResetWeekday), Item(kResetDay), Item(kResetTime));
  winkit::RunModal(reset);
}

}  // namespace unitconf
