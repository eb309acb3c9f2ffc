// The user function guard of the third generation: CSettingDlg_UserFuncGuard_V3 (dialog
// 198) with its two lists, the restricted-function entries (row 0 the public mode) and the
// users, each user pointing at one entry. Mode 3 (page 23) shows eighteen columns of
// functions, page limit and counters; mode 31 (page 29, the scanner series) ten scan
// destinations. The line dialogs of guard_v3_entry_dlgs.h edit one line; OK writes the lists
// into the items and, with several devices, runs the capacity check with users and entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "winkit/dialog_controller.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// The special columns of mode 3 beside the function indexes.
inline constexpr int32_t kV3LimitOnCode = 1001;
inline constexpr int32_t kV3LimitCode = 1002;
inline constexpr int32_t kV3TotalCode = 1003;
inline constexpr int32_t kV3MonoCode = 1004;
inline constexpr int32_t kV3ColorCode = 1005;
// The hidden output table: 255 users by 10 columns, every cell "255" at first.
inline constexpr size_t kV3OutputRows = 255;

struct GuardV3State {
  std::u16string caption, okText, cancelText, editText, entriesLabel, usersLabel;
  std::u16string autoResetText, resetText, csvText, reportText;
  std::vector<std::u16string> entryColumns;
  std::vector<int32_t> entryCodes;                 // per column after the first two
  std::vector<std::vector<std::u16string>> entryRows;
  std::vector<std::u16string> userColumns;
  std::vector<std::vector<std::u16string>> userRows;
  int32_t selectedEntry = -1, selectedUser = -1;
  bool resetEnabled = false, autoResetEnabled = false, csvEnabled = false, reportEnabled = false;
};

class CSettingDlg_UserFuncGuard_V3 : public winkit::DialogController {
 public:
  CSettingDlg_UserFuncGuard_V3(LeafTreeNode* leaf, InterTreeNode* page, std::u16string key,
                               const std::vector<DeviceRecord>& records,
                               const std::vector<std::u16string>& device_ids, int32_t mode);
  std::string Kind() const override { return "unitconf-user-func-guard-v3"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // The window's close box: the run ends with IDOK and nothing is stored.
  void OnCloseBox() { EndDialog(1); }

  void OnEditEntry();       // 1222, or a double click in list 1225
  void OnEditUser();        // 1073, or a double click in list 1025
  void OnAllCounterReset(); // 1074
  void OnExportCsv();       // 1261
  void OnCounterReport();   // 1076
  void OnAutoCounterReset();// 1260

  const std::vector<std::u16string>& Pins() const { return pins_; }
  const std::vector<std::u16string>& EntryLabels() const { return labels_; }
  // The hidden output value of a user (0-based).
  std::u16string OutputOf(size_t user) const { return user < outputs_.size() ? outputs_[user] : u"255"; }

  GuardV3State state;

 private:
  LeafTreeNode* Item(uint32_t id) const;
  LeafTreeNode* FunctionItem(bool public_row) const;
  LeafTreeNode* EntryCountItem() const;
  bool OneDevice() const { return records_.size() == 1; }
  bool ColourRead() const;
  int32_t Entries() const;
  void BuildEntryColumns();
  void LoadEntries();
  void LoadUsers();
  std::u16string EntryKey(int32_t row, int32_t function_index) const;
  std::u16string OutputCell(const std::u16string& value) const;
  // Before the multi-device send: each device's user rows beyond its capacity.
  void FillRowSkipTable(const std::vector<int32_t>& capacities) const;

  InterTreeNode* page_;
  std::u16string key_;
  const std::vector<DeviceRecord>& records_;
  const std::vector<std::u16string>& ids_;
  int32_t mode_;
  bool emailColumn_ = false, cardColumn_ = false, outputColumn_ = false;
  std::vector<std::u16string> pins_;
  std::vector<std::u16string> labels_;    // "%d:name" of entries 1..n
  std::vector<std::u16string> outputs_;   // the hidden table's first column per user
  size_t emailCol_ = 0, cardCol_ = 0, outputCol_ = 0, entryCol_ = 0;
};

}  // namespace unitconf
