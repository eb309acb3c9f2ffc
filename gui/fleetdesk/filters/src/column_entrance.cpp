#include "fleetdesk/filters/column_entrance.h"

#include "prefstore/backup_mode.h"
#include "settings_binding/store_library.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr int kAddButton = 2123;
constexpr int kEditButton = 2126;
constexpr int kDeleteButton = 2124;
constexpr int kHelpButton = 57670;

using enum prefstore::BackupMode;

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000001020"},           {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"}, {kHelpButton, "MES000130000"},
    {kAddButton, "MES000000105"},  {kDeleteButton, "MES000000106"},
    {kEditButton, "MES000000107"},
};

ColumnSetEditorRunner& EditorSlot() {
  static ColumnSetEditorRunner runner;
  return runner;
}

}  // namespace

void SetColumnSetEditor(ColumnSetEditorRunner runner) { EditorSlot() = std::move(runner); }
const ColumnSetEditorRunner& ColumnSetEditor() { return EditorSlot(); }

CColumnEntrance::CColumnEntrance(int language, bool show_toner_ink)
    : model_(language, show_toner_ink), store_(settings_binding::kSettingsStoreLibrary) {
  delete_column_list_ = store_.Get<int (*)(int32_t)>("Delete_ColumnList");
  backup_column_list_ = store_.Get<int (*)(int32_t)>("Backup_ColumnList");
  state.list.selection = winkit::SelectionMode::kSingle;
}

int CColumnEntrance::RunDialog(int* dialog_result) {
  if (delete_column_list_ == nullptr || backup_column_list_ == nullptr || !model_.HasBinding()) return 2;
  if (backup_column_list_(kMakeBackup) < 0) return 4;
  if (!model_.LoadColumnSets()) return 5;  // the backup stays
  changed_ = 0;
  const int result = winkit::RunModal(*this);
  if (dialog_result != nullptr) *dialog_result = result;
  const int32_t mode = result != winkit::IDOK && changed_ != 0 ? kRestoreBackup : kDropBackup;
  return backup_column_list_(mode) < 0 ? 4 : 0;
}

void CColumnEntrance::OnInitDialog() {
  FillList();
  winkit::SetDialogTexts(state.texts, kTexts);
  StateChanged();
}

void CColumnEntrance::FillList() {
  state.list.items.clear();
  for (const ColumnSetName& set : model_.Sets()) state.list.AddItem({set.name}, set.store_index);
  if (!state.list.items.empty()) state.list.Select(0);
  state.edit_enabled = false;
  state.delete_enabled = false;
}

void CColumnEntrance::OnSelectionChanged() {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty()) return;
  state.edit_enabled = state.delete_enabled = selected.front() != 0;
  StateChanged();
}

bool CColumnEntrance::SelectedUserSet(int* line, uint16_t* store_index) const {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty()) return false;
  *line = selected.front();
  *store_index = static_cast<uint16_t>(state.list.items[static_cast<size_t>(*line)].data);
  return *store_index != 0;
}

void CColumnEntrance::Reload() {
  changed_ = 1;
  model_.LoadColumnSets();
  FillList();
  StateChanged();
}

void CColumnEntrance::OnAdd() {
  const ColumnSetEditorRunner& editor = ColumnSetEditor();
  int result = winkit::IDCANCEL;
  if (editor && editor(u"", true, &result) == 0 && result == winkit::IDOK) Reload();
}

void CColumnEntrance::OnEdit() {
  int line = 0;
  uint16_t index = 0;
  if (!SelectedUserSet(&line, &index)) return;
  const ColumnSetEditorRunner& editor = ColumnSetEditor();
  int result = winkit::IDCANCEL;
  if (editor && editor(state.list.Text(line, 0), false, &result) == 0 && result == winkit::IDOK) Reload();
}

void CColumnEntrance::OnDelete() {
  int line = 0;
  uint16_t index = 0;
  if (!SelectedUserSet(&line, &index)) return;
  if (winkit::ShowCatalogMessage("MES000020010", winkit::MB_OKCANCEL | winkit::MB_ICONQUESTION) != winkit::IDOK) {
    return;
  }
  delete_column_list_(index);
  Reload();
}

}  // namespace fleetdesk
