// The device administrator password of the transfer commands: the check of one password
// against a device, the prompt that asks for it, and the query that tries the empty
// password first and asks at most three times.
#pragma once

#include <string>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

// Results of CheckDevicePassword.
inline constexpr int kPasswordAccepted = 0;
inline constexpr int kPasswordWrong = 1;
inline constexpr int kPasswordNoAnswer = -1;
inline constexpr int kPasswordError = -2;
inline constexpr int kPasswordSnmpNotReady = -99;

// Overwrites a password before it is dropped.
void WipePassword(std::string* password);

// Sets the device's plain administrator password object to the password: 0 accepted, 1
// wrong (the device refused it), -1 no answer, -2 another error, -99 the SNMP manager is
// not bound. The fourth argument is reserved (null).
int CheckDevicePassword(const char* ipv4, const char* password, const char* device_id, void* reserved);

// The device password prompt (dialog 2192). The retry flag gives the text after a refused
// password, the several-devices flag the text for a password that goes to many devices.
// The entry is wiped when the prompt goes.
class CConfirmPasswordDlg : public winkit::DialogController {
 public:
  static constexpr size_t kMaxCharacters = 32;

  CConfirmPasswordDlg(int retry = 0, int several_devices = 0, int ignored = 0);
  ~CConfirmPasswordDlg() override;
  CConfirmPasswordDlg(const CConfirmPasswordDlg&) = delete;
  CConfirmPasswordDlg& operator=(const CConfirmPasswordDlg&) = delete;

  std::string Kind() const override { return "confirm-password"; }
  void OnInitDialog() override;
  // At most 32 characters; false keeps the prompt open.
  bool OnOk() override;

  int retry = 0;
  int several_devices = 0;
  std::u16string title, explanation, label;
  std::string password;
};

// The accepted password of the device at the address. The empty password is tried first
// without asking; a refused password asks (at most three prompts, the later ones with the
// retry text); an unanswered attempt is repeated once with the same password. false after
// its own message (PRO000000105 three refusals, MES000010101 no answer twice or no
// address, PRO000000100 any other error), or silently when the prompt was cancelled.
bool QueryDevicePassword(const std::string& ipv4, std::string* password, const std::string& device_id);

}  // namespace fleetdesk
