// CInputUserInfo (dialog 234): asks for a user name and a password when an HTTP server or
// proxy wants them for a download. The password field hides what is typed; the texts are
// wiped from memory when the prompt goes.
#pragma once

#include <string>

#include "fleetdesk/discovery/control_states.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

enum UserPromptControl {
  kUserPromptNote = 2200,
  kUserNameEdit = 2195,
  kUserPasswordEdit = 2196,
  kUserNameLabel = 2205,
  kUserPasswordLabel = 2206,
};

class CInputUserInfo : public winkit::DialogController {
 public:
  static constexpr size_t kMaxCharacters = 32;

  CInputUserInfo() = default;
  ~CInputUserInfo() override;
  CInputUserInfo(const CInputUserInfo&) = delete;
  CInputUserInfo& operator=(const CInputUserInfo&) = delete;

  std::string Kind() const override { return "user-info-prompt"; }
  void OnInitDialog() override;
  // Both texts at most 32 characters; false keeps the dialog open.
  bool OnOk() override;

  ControlStates controls;
  std::u16string user_name;
  std::u16string password;
};

// Overwrites a secret text before it is dropped.
void WipeText(std::u16string* text);
void WipeText(std::string* text);

}  // namespace fleetdesk
