// CConfirmPasswordDlg (dialog 147 "Password"): asks for the device administrator password in
// one of three forms: one device, several devices (a taller dialog with a two-part text), or
// the retry form after a refused password. At most 32 characters are taken; the typed text is
// wiped from memory when the dialog goes.
#pragma once

#include <string>

#include "winkit/dialog_controller.h"

namespace unitconf {

inline constexpr int kPasswordPromptText = 1075;
inline constexpr int kPasswordPromptEdit = 1124;
inline constexpr size_t kLongestPromptPassword = 32;

struct ConfirmPasswordState {
  std::u16string title;
  std::u16string prompt;      // static 1075
  std::u16string okText;
  std::u16string cancelText;
  std::u16string password;    // edit 1124
  bool grown = false;         // several-devices form: a third taller, buttons below the edit
};

class CConfirmPasswordDlg : public winkit::DialogController {
 public:
  CConfirmPasswordDlg(bool retry, bool several_devices) : retry_(retry), several_(several_devices) {}
  ~CConfirmPasswordDlg() override;

  std::string Kind() const override { return "unitconf-password"; }
  void OnInitDialog() override;
  // More than 32 characters: "PRO000000108" and "PRO000000109", the field emptied, the
  // dialog stays open.
  bool OnOk() override;

  ConfirmPasswordState state;

 private:
  bool retry_;
  bool several_;
};

}  // namespace unitconf
