// CFilterEntrance: the Filter Setting dialog (dialog 217) that lists the filters and adds,
// edits and deletes them. The editor and Delete change the filter file at once; RunDialog
// backs the file up before the dialog and afterwards drops the backup (OK, or nothing
// changed) or restores it (Cancel after a change), so Cancel undoes everything done there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/scoped_library.h"
#include "fleetdesk/filters/filter_model.h"
#include "fleetdesk/filters/store_list_dialog.h"

namespace fleetdesk {

// The list (2015) has one line per filter, item data its number; FillList leaves out the
// names the filter file does not know.
class CFilterEntrance : public CStoreListDialog {
 public:
  explicit CFilterEntrance(int language = 0);
  std::string Kind() const override { return "filter-entrance"; }

  // 0 done, 2 the store or one of its exports is missing, 3 no filter model, 5 a backup
  // step failed. *dialog_result gets IDOK or IDCANCEL when the dialog was shown.
  int RunDialog(int* dialog_result);

  void OnAdd() override;
  void OnEdit() override;
  void OnDelete() override;

  // Lists the filter names through a filter model; false when it cannot be created (the
  // names stay as the model's listing left them when only the listing failed).
  bool LoadNames();
  const std::vector<std::u16string>& Names() const { return names_; }

 private:
  void ReadStore() override { LoadNames(); }
  void AddEntries() override;
  void RunEditor(const std::u16string& name);

  int language_;
  std::vector<std::u16string> names_;
  ScopedLibrary store_;
  int (*delete_filter_)(int32_t) = nullptr;
  int (*get_filter_index_)(const char*, char*, int16_t*) = nullptr;
  int (*backup_filter_)(int32_t) = nullptr;
};

}  // namespace fleetdesk
