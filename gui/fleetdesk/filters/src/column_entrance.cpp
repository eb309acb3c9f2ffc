/*
 * Shows the stored column sets in a list and lets the user add, edit and delete them. RunDialog
 * has the store make a backup and loads the sets before it hands over to RunOverBackup. The button
 * handlers then change the store directly and reload the list. Adding and editing go through a
 * runner kept in one shared slot, which has to be filled by SetColumnSetEditor beforehand; while
 * it is empty, both buttons do nothing.
 */
#include "fleetdesk/filters/column_entrance.h"

#include "prefstore/backup_mode.h"
#include "settings_binding/store_library.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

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
    : CStoreListDialog(kTexts), model_(language, show_toner_ink), store_(settings_binding::kSettingsStoreLibrary) {
  delete_column_list_ = store_.Get<int (*)(int32_t)>("Delete_ColumnList");
  backup_column_list_ = store_.Get<int (*)(int32_t)>("Backup_ColumnList");
}

int CColumnEntrance::RunDialog(int* dialog_result) {
  // The constructor takes the two entry points unchecked, so this is where a null one is caught.
  // On this path dialog_result stays unwritten.
  if (delete_column_list_ == nullptr || backup_column_list_ == nullptr || !model_.HasBinding()) return 2;
  if (backup_column_list_(kMakeBackup) < 0) return 4;
  if (!model_.LoadColumnSets()) return 5;  // the backup stays
  return RunOverBackup(backup_column_list_, dialog_result) ? 0 : 4;
}

void CColumnEntrance::ReadStore() { model_.LoadColumnSets(); }

void CColumnEntrance::AddEntries() {
  // The store index travels as line data because it differs from the line number: deleted sets
  // leave gaps, and the names are sorted.
  for (const ColumnSetName& set : model_.Sets()) state.list.AddItem({set.name}, set.store_index);
}

void CColumnEntrance::OnAdd() {
  const ColumnSetEditorRunner& editor = ColumnSetEditor();
  int result = winkit::IDCANCEL;
  // Both tests are needed: the editor sets its result to IDOK before its own checks, so a refused
  // opening shows only in the return value.
  if (editor && editor(u"", true, &result) == 0 && result == winkit::IDOK) Reload();
}

void CColumnEntrance::OnEdit() {
  int line = 0;
  int32_t index = 0;
  if (!SelectedEntry(&line, &index)) return;
  const ColumnSetEditorRunner& editor = ColumnSetEditor();
  int result = winkit::IDCANCEL;
  if (editor && editor(state.list.Text(line, 0), false, &result) == 0 && result == winkit::IDOK) Reload();
}

void CColumnEntrance::OnDelete() {
  int line = 0;
  int32_t index = 0;
  if (!SelectedEntry(&line, &index) || !ConfirmDelete("MES000020010")) return;
  delete_column_list_(index);
  Reload();
}

}  // namespace fleetdesk
