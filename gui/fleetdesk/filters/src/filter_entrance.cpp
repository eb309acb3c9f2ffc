/*
 * Lists the stored filters and lets the user add, edit and delete them through functions taken
 * from the settings store library. RunDialog makes a backup before anything can change, reads the
 * names and runs the dialog over that backup. Changes go to the store at once, and the list is
 * then reloaded from it.
 */
#include "fleetdesk/filters/filter_entrance.h"

#include "fleetdesk/filters/filter_main.h"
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
    {0, "MES000020550"},          {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"}, {kAddButton, "MES000000105"},
    {kDeleteButton, "MES000000106"}, {kEditButton, "MES000000107"},
    {kHelpButton, "MES000130000"},
};

bool IsBlankAtEnds(const std::u16string& text) {
  return !text.empty() && (text.front() == u' ' || text.back() == u' ');
}

}  // namespace

CFilterEntrance::CFilterEntrance(int language)
    : CStoreListDialog(kTexts), language_(language), store_(settings_binding::kSettingsStoreLibrary) {
  delete_filter_ = store_.Get<int (*)(int32_t)>("Delete_FilterData");
  get_filter_index_ = store_.Get<int (*)(const char*, char*, int16_t*)>("Get_FilterIndex");
  backup_filter_ = store_.Get<int (*)(int32_t)>("Backup_FilterData");
}

int CFilterEntrance::RunDialog(int* dialog_result) {
  // Result codes: 2 for a missing export, 3 when the names cannot be loaded, 5 when the backup
  // step or the run over it fails, 0 otherwise.
  if (delete_filter_ == nullptr || get_filter_index_ == nullptr || backup_filter_ == nullptr) return 2;
  if (backup_filter_(kMakeBackup) < 0) return 5;
  if (!LoadNames()) {
    // The dialog will not run, so the backup just made has to be dropped here.
    backup_filter_(kDropBackup);
    return 3;
  }
  return RunOverBackup(backup_filter_, dialog_result) ? 0 : 5;
}

bool CFilterEntrance::LoadNames() {
  CFilter model(language_);
  if (!model.HasLibrary()) return false;
  model.LoadFilterList(&names_);  // a failure opens the dialog with what was read
  return true;
}

void CFilterEntrance::AddEntries() {
  const std::u16string default_name = GetDefaultFilterName();
  for (const std::u16string& name : names_) {
    int16_t number = 0;
    // The default filter gets number 0 without a lookup. Another name whose lookup fails is left
    // out of the list, since later steps need its number.
    if (name != default_name) {
      char found = 0;
      if (get_filter_index_(AnsiPrefix(name, kFilterNameBytes).c_str(), &found, &number) < 0) continue;
    }
    state.list.AddItem({name}, number);
  }
}

void CFilterEntrance::RunEditor(const std::u16string& name) {
  CFilterMain editor;
  int result = winkit::IDCANCEL;
  // Cancel or a failed opening stored nothing, so the list needs no reload.
  if (editor.EditFilter(name, &result) == 0 && result == winkit::IDOK) Reload();
}

void CFilterEntrance::OnAdd() { RunEditor(u""); }

void CFilterEntrance::OnEdit() {
  const std::vector<int> selected = state.list.Selected();
  // The first line cannot be opened for editing, nor can an empty selection.
  if (selected.empty() || selected.front() == 0) return;
  const std::u16string name = state.list.Text(selected.front(), 0);
  if (IsBlankAtEnds(name)) return;
  RunEditor(name);
}

void CFilterEntrance::OnDelete() {
  int line = 0;
  int32_t number = 0;
  // The question appears only if an entry is selected; number is the one AddEntries attached to
  // the line.
  if (!SelectedEntry(&line, &number) || !ConfirmDelete("MES000020011")) return;
  delete_filter_(number);  // the refreshed list shows what the file holds
  Reload();
}

}  // namespace fleetdesk
