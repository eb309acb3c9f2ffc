// The user function guard of the second generation: CSettingDlg_UserFuncGuard_v2 (dialog
// 185) with the lock switch, the administrator password, the public mode's functions and
// page limit, the public counters and the user list; CSettingDlg_UserFuncGuard2_v2 (dialog
// 186) edits one user. Both work on the page's items only; the list carries the edits until
// OK writes them as set values. The buttons open the counter report and CSV export, the
// automatic counter reset and the PC user permission, and the all-counter reset ends the
// dialog for the pane to send item 5226 at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "winkit/dialog_controller.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

inline constexpr size_t kGuardV2Functions = 12;

// One of the twelve functions: its function index (function number - 1) and list column.
struct GuardV2Function {
  int32_t index;
  int32_t column;
};
extern const std::array<GuardV2Function, kGuardV2Functions> kGuardV2FunctionTable;

// The list columns past the functions.
inline constexpr int32_t kV2LimitOnColumn = 14;
inline constexpr int32_t kV2LimitColumn = 15;
inline constexpr int32_t kV2TotalColumn = 17;
inline constexpr int32_t kV2MonoColumn = 18;
inline constexpr int32_t kV2ColorColumn = 19;

struct GuardFunctionBox {
  std::u16string label;
  bool enabled = false;
  bool checked = false;
};

struct CounterGroup {
  bool shown = false, enabled = false, colourShown = false;
  std::u16string heading, totalLabel, monoLabel, colourLabel;
  std::u16string total, mono, colour;
};

// The headings of the function groups (fax, USB, media, web connect) and of the page limit.
struct GuardV2Headings {
  std::vector<std::u16string> functionGroups;
  std::u16string limitsGroup;
};

struct GuardV2State : GuardV2Headings {
  std::u16string caption, okText, cancelText, editText;
  std::u16string lockLabel, lockOff, lockOnText;
  bool lockShown = true;
  bool lockOn = false;
  std::u16string passwordLabel, password, passwordConfirm;
  bool passwordEnabled = false;
  std::u16string publicGroup, userGroup;
  std::array<GuardFunctionBox, kGuardV2Functions> functions;
  std::u16string publicLimitLabel;
  bool publicLimitOn = false, publicLimitOnEnabled = false, publicLimitEnabled = false;
  std::u16string publicLimit;
  CounterGroup counters;
  std::vector<std::u16string> columns;
  std::vector<std::vector<std::u16string>> rows;
  int32_t selected = -1;
  bool editEnabled = false;
  bool resetEnabled = false, pcPermissionEnabled = false, autoResetEnabled = false;
  bool csvEnabled = false, reportEnabled = false;
  std::u16string resetText, pcPermissionText, autoResetText, csvText, reportText;
};

class CSettingDlg_UserFuncGuard_v2 : public winkit::DialogController {
 public:
  CSettingDlg_UserFuncGuard_v2(LeafTreeNode* leaf, InterTreeNode* page, std::u16string key,
                               const std::vector<DeviceRecord>& records,
                               const std::vector<std::u16string>& device_ids);
  std::string Kind() const override { return "unitconf-user-func-guard-v2"; }
  void OnInitDialog() override;
  bool OnOk() override;

  void OnSelect(int32_t row);     // -1: nothing selected
  void OnEdit();                  // Edit 1112, or a row activated
  void OnAllCounterReset();       // 1074
  void OnExportCsv();             // 1144
  void OnCounterReport();         // 1166
  void OnAutoCounterReset();      // 1143
  void OnPcUserPermission();      // 1073

  const std::vector<std::u16string>& Pins() const { return pins_; }

  GuardV2State state;

 private:
  LeafTreeNode* Item(uint32_t id) const;
  bool OneDevice() const { return records_.size() == 1; }
  bool ColourRead() const;
  void BuildColumns();
  void LoadValues();
  void ApplyEnabling();
  int32_t UserRows() const;

  LeafTreeNode* leaf_;
  InterTreeNode* page_;
  std::u16string key_;
  const std::vector<DeviceRecord>& records_;
  const std::vector<std::u16string>& ids_;
  std::vector<std::u16string> pins_;
};

struct GuardV2UserState : GuardV2Headings {
  std::u16string caption, nameLabel, pinLabel, okText, cancelText, limitLabel;
  std::u16string name, pin, pinConfirm;
  std::array<GuardFunctionBox, kGuardV2Functions> functions;
  bool limitOn = false, limitOnEnabled = false, limitEnabled = false;
  std::u16string limit;
  CounterGroup counters;
};

class CSettingDlg_UserFuncGuard2_v2 : public winkit::DialogController {
 public:
  std::string Kind() const override { return "unitconf-user-func-guard-v2-user"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // Filled by the main dialog before the run and read back after IDOK.
  GuardV2UserState state;
};

}  // namespace unitconf
