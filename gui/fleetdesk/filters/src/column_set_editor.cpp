/*
 * Edits one column set: its name, which columns are checked, and their order. Run checks the
 * arguments through Prepare and shows the dialog; OnInitDialog then fills edited_, the working
 * copy that the buttons change. OnOk validates that copy, puts it into the model's current set and
 * has SaveSet write it. List lines refer to positions in edited_.all_items through their data,
 * because items that are not offered have no line.
 */
#include "fleetdesk/filters/column_set_editor.h"

#include "fleetdesk/filters/column_entrance.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr int kUpButton = 2130;
constexpr int kDownButton = 2125;
constexpr int kResetButton = 2129;
constexpr int kNameLabel = 2070;
constexpr int kHelpButton = 57670;
// Counted in UTF-16 units and applied by cutting, before ValidateSetName applies its own limit in
// bytes. A cut that leaves a blank at the end is therefore refused as a wrong name.
constexpr size_t kMaxSetNameCharacters = 30;

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000001020"},       {winkit::IDOK, "MES000161110"}, {winkit::IDCANCEL, "MES000161111"},
    {kHelpButton, "MES000130000"}, {kUpButton, "MES000001021"}, {kDownButton, "MES000001022"},
    {kResetButton, "MES000001025"}, {kNameLabel, "MES000001028"},
};

// Messages of ValidateSetName's answers 1 to 3.
constexpr const char* kNameMessages[] = {nullptr, "MES000001034", "MES000001036", "MES000001035"};

// An item that is not offered loses just its line. Its entry and selected flag stay in
// edited_.all_items and are saved with the rest.
bool Offered(uint16_t item_id, bool show_toner_ink) {
  return item_id != kHiddenColumnItem && (show_toner_ink || !IsTonerInkItem(item_id));
}

void ShowError(const char* id) { winkit::ShowCatalogMessage(id, winkit::MB_OK | winkit::MB_ICONWARNING); }

}  // namespace

CColumnUIMain::CColumnUIMain(int language, bool show_toner_ink) : model_(language, show_toner_ink) {
  state.list.selection = winkit::SelectionMode::kSingle;
  state.list.check_boxes = true;
}

// Returns 0 when the dialog can open, 2 without a binding and 3 for an unusable name. A name
// outweighs new_set: ("A", true) opens as an edit of "A", while an empty name needs new_set to be
// true.
int CColumnUIMain::Prepare(const std::u16string& name, bool new_set) {
  if (!model_.HasBinding()) return 2;
  if (!name.empty()) {
    if (model_.ValidateSetName(name) != 0) return 3;
    new_set_ = false;
  } else {
    if (!new_set) return 3;
    new_set_ = true;
  }
  opening_name_ = state.name = name;
  return 0;
}

int CColumnUIMain::Run(const std::u16string& name, bool new_set, int* dialog_result) {
  if (dialog_result != nullptr) *dialog_result = winkit::IDOK;
  const int prepared = Prepare(name, new_set);
  if (prepared != 0) return prepared;
  const int result = winkit::RunModal(*this);
  if (dialog_result != nullptr) *dialog_result = result;
  return 0;
}

void CColumnUIMain::OnInitDialog() {
  changed_ = false;
  // Has to come before SelectSet, which looks the name up among the loaded sets.
  model_.LoadColumnSets();
  if (!opening_name_.empty()) model_.SelectSet(opening_name_, &edited_);
  else model_.NewSetFromDefaults(&edited_, false);
  FillList();
  if (!new_set_ && !state.list.items.empty()) state.list.Select(0);
  winkit::SetDialogTexts(state.texts, kTexts);
  state.note_visible = model_.ShowTonerInk();
  state.note = state.note_visible ? winkit::GetCatalogString("MES000001037") : std::u16string();
  StateChanged();
}

void CColumnUIMain::FillList() {
  state.list.items.clear();
  for (size_t p = 0; p < edited_.all_items.size() && p < model_.ItemCount(); ++p) {
    const ColumnEntry& entry = edited_.all_items[p];
    if (!Offered(entry.item_id, model_.ShowTonerInk())) continue;
    const int line = state.list.AddItem({entry.title}, static_cast<intptr_t>(p));
    state.list.items[static_cast<size_t>(line)].checked = entry.selected != 0;
  }
}

void CColumnUIMain::OnSelectionChanged() {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty()) return;
  const winkit::ListItem& line = state.list.items[static_cast<size_t>(selected.front())];
  ColumnEntry& entry = edited_.all_items[static_cast<size_t>(line.data)];
  // Without this return, moving the selection over an unchanged line would count its check again
  // in selected_count.
  if ((entry.selected != 0) == line.checked) return;
  entry.selected = line.checked ? 1 : 0;
  edited_.selected_count = static_cast<uint16_t>(edited_.selected_count + (line.checked ? 1 : -1));
  changed_ = true;
}

// Takes every line's check into its entry (a check the person made since the last
// selection change).
void CColumnUIMain::Swap(int line, int other) {
  // FillList rebuilds the lines from the entries, so checks not yet taken over would be lost
  // without this loop. selected_count is left alone, as SaveSet counts anew.
  for (const winkit::ListItem& item : state.list.items)
    edited_.all_items[static_cast<size_t>(item.data)].selected = item.checked ? 1 : 0;
  const auto a = static_cast<size_t>(state.list.items[static_cast<size_t>(line)].data);
  const auto b = static_cast<size_t>(state.list.items[static_cast<size_t>(other)].data);
  std::swap(edited_.all_items[a], edited_.all_items[b]);
  FillList();
  state.list.Select(other);
  changed_ = true;
  StateChanged();
}

void CColumnUIMain::OnUp() {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty() || selected.front() == 0) return;
  Swap(selected.front(), selected.front() - 1);
}

void CColumnUIMain::OnDown() {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty() || selected.front() + 1 >= static_cast<int>(state.list.items.size())) return;
  Swap(selected.front(), selected.front() + 1);
}

void CColumnUIMain::OnReset() {
  // NewSetFromDefaults works on the model's current set. Copying edited_ there first lets
  // keep_name preserve this set's name and store index while checks and order go back to the
  // defaults.
  model_.CurrentSet() = edited_;
  model_.NewSetFromDefaults(&edited_, true);
  FillList();
  if (!state.list.items.empty()) state.list.Select(0);
  changed_ = true;
  StateChanged();
}

bool CColumnUIMain::OnOk() {
  if (state.name.size() > kMaxSetNameCharacters) state.name.resize(kMaxSetNameCharacters);
  int checked = 0;
  for (const winkit::ListItem& item : state.list.items) {
    ColumnEntry& entry = edited_.all_items[static_cast<size_t>(item.data)];
    if ((entry.selected != 0) != item.checked) changed_ = true;  // a check change alone also stores
    entry.selected = item.checked ? 1 : 0;
    checked += item.checked ? 1 : 0;
  }
  const int validity = model_.ValidateSetName(state.name);
  if (validity != 0) {
    ShowError(kNameMessages[validity]);
    return false;
  }
  // Index 0 is refused as a target, even when that set was opened for editing and its name is
  // unchanged.
  if (model_.FindSetIndex(state.name) == 0) {
    ShowError("MES000001035");
    return false;
  }
  if (checked == 0) {
    ShowError("MES000001030");
    return false;
  }
  // Suppose set 3, "A", is renamed "B". If "B" is free, index 3 is replaced under the new name; if
  // "B" is at 5, a Yes replaces index 5 and nothing here removes set 3. A new set with a free name
  // goes out with kNoColumnSet and replace false.
  bool replace = true;
  if (state.name != opening_name_) {
    changed_ = true;
    replace = false;
    const uint16_t other = model_.FindSetIndex(state.name);
    if (other != kNoColumnSet) {
      if (winkit::ShowCatalogMessage("MES000001033", winkit::MB_YESNO | winkit::MB_ICONQUESTION) != winkit::IDYES) {
        return false;
      }
      replace = true;
      edited_.store_index = other;
    }
    edited_.name = state.name;
    if (new_set_) edited_.store_index = other;
    else replace = true;
  }
  if (changed_) {
    // SaveSet takes no record and writes the model's current set, so the working copy has to be
    // put there first.
    model_.CurrentSet() = edited_;
    if (!model_.SaveSet(replace)) {
      winkit::ShowCatalogMessage("MES999990203", winkit::MB_OK | winkit::MB_ICONERROR);
      return false;
    }
  }
  changed_ = false;
  return true;
}

void InstallColumnSetEditor(int language, bool show_toner_ink) {
  // The lambda outlives this call, hence the captures by value. Each run builds its own editor, so
  // no edits carry over to the next.
  SetColumnSetEditor([language, show_toner_ink](const std::u16string& name, bool new_set, int* result) {
    CColumnUIMain editor(language, show_toner_ink);
    return editor.Run(name, new_set, result);
  });
}

}  // namespace fleetdesk
