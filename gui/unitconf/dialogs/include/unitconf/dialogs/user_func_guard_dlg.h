// The user function guard of the first generation: CSettingDlg_UserFuncGuard (dialog 182)
// with the lock switch, the administrator password, the seven public-mode functions and the
// user list; CSettingDlg_UserFuncGuard2 (dialog 183, "User Enable/Disable") edits one user.
// The list and the PINs kept beside it carry the edits until OK writes them as set values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "winkit/dialog_controller.h"

namespace unitconf {

inline constexpr size_t kGuardV1Functions = 7;

struct GuardV1State {
  std::u16string caption, okText, cancelText, editText;
  std::u16string lockLabel, lockOff, lockOnText;
  bool lockOn = false;
  std::u16string passwordLabel, newPasswordLabel, confirmLabel, password, passwordConfirm;
  std::u16string publicGroup, userGroup;
  std::array<GuardFunctionBox, kGuardV1Functions> functions;
  std::vector<std::u16string> columns;
  std::vector<std::vector<std::u16string>> rows;
  int32_t selected = -1;
  bool editEnabled = false;
};

class CSettingDlg_UserFuncGuard : public winkit::DialogController {
 public:
  CSettingDlg_UserFuncGuard(LeafTreeNode* leaf, InterTreeNode* page, std::u16string key,
                            const std::vector<DeviceRecord>& records, const std::vector<std::u16string>& device_ids);
  std::string Kind() const override { return "unitconf-user-func-guard"; }
  void OnInitDialog() override;
  bool OnOk() override;
  void OnSelect(int32_t row);
  void OnEdit();

  const std::vector<std::u16string>& Pins() const { return pins_; }
  GuardV1State state;

 private:
  LeafTreeNode* Item(uint32_t id) const;
  InterTreeNode* page_;
  std::u16string key_;
  const std::vector<DeviceRecord>& records_;
  const std::vector<std::u16string>& ids_;
  std::vector<std::u16string> pins_;
};

struct GuardV1UserState {
  std::u16string caption, nameLabel, pinLabel, groupLabel, newPinLabel, confirmLabel, okText, cancelText;
  std::u16string name, pin, pinConfirm;
  std::array<GuardFunctionBox, kGuardV1Functions> functions;
};

class CSettingDlg_UserFuncGuard2 : public winkit::DialogController {
 public:
  std::string Kind() const override { return "unitconf-user-func-guard-user"; }
  void OnInitDialog() override;
  bool OnOk() override;
  GuardV1UserState state;
};

}  // namespace unitconf
