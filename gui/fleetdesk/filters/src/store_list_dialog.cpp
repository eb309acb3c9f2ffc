#include "fleetdesk/filters/store_list_dialog.h"

#include <vector>

#include "prefstore/backup_mode.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

CStoreListDialog::CStoreListDialog(std::span<const winkit::DialogText> texts) : texts_(texts) {
  state.list.selection = winkit::SelectionMode::kSingle;
}

void CStoreListDialog::OnInitDialog() {
  FillList();
  winkit::SetDialogTexts(state.texts, texts_);
  StateChanged();
}

void CStoreListDialog::FillList() {
  state.list.items.clear();
  AddEntries();
  if (!state.list.items.empty()) state.list.Select(0);
  state.edit_enabled = false;
  state.delete_enabled = false;
}

void CStoreListDialog::OnSelectionChanged() {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty()) return;
  state.edit_enabled = state.delete_enabled = selected.front() != 0;
  StateChanged();
}

bool CStoreListDialog::RunOverBackup(int (*backup)(int32_t), int* dialog_result) {
  using enum prefstore::BackupMode;
  changed_ = 0;
  const int result = winkit::RunModal(*this);
  if (dialog_result != nullptr) *dialog_result = result;
  // The backup is restored only if something changed and the dialog closed without OK; a cancel
  // after no change just drops it.
  const int32_t mode = result != winkit::IDOK && changed_ != 0 ? kRestoreBackup : kDropBackup;
  return backup(mode) >= 0;
}

void CStoreListDialog::Reload() {
  changed_ = 1;
  ReadStore();
  FillList();
  StateChanged();
}

bool CStoreListDialog::SelectedEntry(int* line, int32_t* number) const {
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty()) return false;
  *line = selected.front();
  *number = static_cast<int32_t>(state.list.items[static_cast<size_t>(*line)].data);
  // Both outputs are set even when number 0 makes the answer false.
  return *number != 0;
}

bool CStoreListDialog::ConfirmDelete(const char* message_id) {
  return winkit::ShowCatalogMessage(message_id, winkit::MB_OKCANCEL | winkit::MB_ICONQUESTION) == winkit::IDOK;
}

}  // namespace fleetdesk
