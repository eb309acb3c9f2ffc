// CUFGuardUserNumWarnDlg (dialog 184, "Warning!"): the lines of the user capacity check for
// the devices that cannot hold what is being sent, under a heading chosen by the mode, with
// only an OK button.
#pragma once

#include <cstdint>
#include <string>

#include "winkit/dialog_controller.h"

namespace unitconf {

// Mode 3: the third generation's heading (users and restricted-function entries).
inline constexpr int32_t kUserNumWarnThirdGeneration = 3;

struct UserNumWarnState {
  std::u16string caption;   // PRO000100061
  std::u16string heading;   // PRO000100085 in mode 3, else PRO000100062
  std::u16string text;      // read-only, one line per device
  std::u16string okText;    // MES000161110
};

class CUFGuardUserNumWarnDlg : public winkit::DialogController {
 public:
  CUFGuardUserNumWarnDlg() = default;
  std::string Kind() const override { return "unitconf-guard-user-num-warning"; }
  void OnInitDialog() override;

  std::u16string text;
  int32_t mode = 0;
  UserNumWarnState state;
};

}  // namespace unitconf
