// CColumnEntrance: the Column Setting dialog (dialog 209) that lists the column sets and
// adds, edits and deletes them. The set editor (dialog 210) and Delete change the store at
// once; RunDialog backs the column-set files up before the dialog and afterwards drops the
// backup (OK, or nothing changed) or restores it (Cancel after a change), so Cancel undoes
// everything done in the dialog.
#pragma once

#include <functional>
#include <string>

#include "common/scoped_library.h"
#include "fleetdesk/filters/column_sets.h"
#include "fleetdesk/filters/store_list_dialog.h"

namespace fleetdesk {

// Runs the set editor for a set (an empty name with new_set for a new one); 0 when it was
// shown, with its result (IDOK, IDCANCEL) in *dialog_result. The editor dialog installs
// itself here; without it Add and Edit do nothing.
using ColumnSetEditorRunner =
    std::function<int(const std::u16string& name, bool new_set, int* dialog_result)>;
void SetColumnSetEditor(ColumnSetEditorRunner runner);
const ColumnSetEditorRunner& ColumnSetEditor();

// The list (2065) has one line per set, item data its store index.
class CColumnEntrance : public CStoreListDialog {
 public:
  // language 0: the window layer's current one.
  explicit CColumnEntrance(int language = 0, bool show_toner_ink = false);
  std::string Kind() const override { return "column-entrance"; }

  // 0 done, 2 the store or one of its exports is missing, 4 the backup (before) or the
  // drop or restore (after) failed, 5 the sets could not be read. *dialog_result gets IDOK
  // or IDCANCEL when the dialog was shown.
  int RunDialog(int* dialog_result);

  void OnAdd() override;
  void OnEdit() override;
  void OnDelete() override;

  CColumnListData& Model() { return model_; }

 private:
  void ReadStore() override;
  void AddEntries() override;

  CColumnListData model_;
  ScopedLibrary store_;
  int (*delete_column_list_)(int32_t) = nullptr;
  int (*backup_column_list_)(int32_t) = nullptr;
};

}  // namespace fleetdesk
