// CStoreListDialog: what the Filter Setting and Column Setting dialogs share. Each lists the
// entries of its own store, line 0 the built-in entry that is neither edited nor deleted;
// the entry editor and Delete change the store at once, and a run keeps a backup of the
// store so that Cancel after a change undoes everything done in the dialog.
#pragma once

#include <cstdint>
#include <span>

#include "fleetdesk/dialog_texts.h"
#include "winkit/catalog_text.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

struct StoreListState {
  DialogTexts texts;
  winkit::ListState list;       // one line per entry, item data its store number
  bool edit_enabled = false;    // 2126
  bool delete_enabled = false;  // 2124
};

class CStoreListDialog : public winkit::DialogController {
 public:
  void OnInitDialog() override;
  void OnSelectionChanged();
  // Add and Edit run the entry editor, Delete asks first; each lists the store anew after a change.
  virtual void OnAdd() = 0;
  virtual void OnEdit() = 0;
  virtual void OnDelete() = 0;

  // Lists the entries anew, line 0 selected, Edit and Delete disabled.
  void FillList();
  bool Changed() const { return changed_ != 0; }

  StoreListState state;

 protected:
  // texts: the dialog's (control id, message id) table, kept for the dialog's life.
  explicit CStoreListDialog(std::span<const winkit::DialogText> texts);

  // Shows the dialog (*dialog_result its result) over a store whose backup was made, then
  // drops the backup (OK, or nothing changed) or restores it (Cancel after a change) with
  // `backup`; false when that last step failed.
  bool RunOverBackup(int (*backup)(int32_t), int* dialog_result);
  // After the store changed: reads it again and lists it anew.
  void Reload();
  // The selected line and its store number; false without a selection or on number 0.
  bool SelectedEntry(int* line, int32_t* number) const;
  // Asks the catalog question before a delete; true on OK.
  static bool ConfirmDelete(const char* message_id);

 private:
  virtual void ReadStore() = 0;
  virtual void AddEntries() = 0;

  std::span<const winkit::DialogText> texts_;
  int32_t changed_ = 0;
};

}  // namespace fleetdesk
