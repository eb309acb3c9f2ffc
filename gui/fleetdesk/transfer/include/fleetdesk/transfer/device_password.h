// The device administrator password of the transfer commands: the check of one password
// against a device, the prompt that asks for it, and the query that tries the empty
// password first and asks at most three times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/snmp_access.h"
#include "snmpbroker/snmpbroker.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

// Results of CheckDevicePassword.
inline constexpr int kPasswordAccepted = 0;
inline constexpr int kPasswordWrong = 1;
inline constexpr int kPasswordNoAnswer = -1;
inline constexpr int kPasswordStopped = -2;
inline constexpr int kPasswordFailed = -99;   // SNMP manager not bound, unexpected SNMP result, no block
inline constexpr int kPasswordSnmpNotReady = kPasswordFailed;   // the name earlier callers use

// The device's password objects (the maker's private MIB and the print-server MIB).
inline constexpr char kPasswordModeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.1.1.0";
inline constexpr char kPasswordChallengeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.1.0";
inline constexpr char kPasswordBlockOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.2.0";
inline constexpr char kPlainPasswordOid[] = "1.3.6.1.4.1.3791.2.3.4.1.6.0";

// Where the SNMP attempts of a device go: its access modes in order (0 and 2 community
// access, 1 SNMPv3) with the current SNMPv3 profile, and the wait. A device the list does
// not know is tried by community access alone. The KDX check uses the same plan.
struct DeviceAccessPlan {
  std::string address;
  std::vector<int> modes;
  SnmpV3Settings profile{};
  bool has_profile = false;
  int32_t wait = 1;
};
DeviceAccessPlan MakeDeviceAccessPlan(const std::string& address, const std::string& device_id, int32_t wait);
SnmpTarget DeviceAccessTarget(const DeviceAccessPlan& plan, int mode, int32_t request_number);
// The settings store's SNMP wait (1 without it).
int32_t DevicePasswordWait();

// Overwrites a password before it is dropped.
void WipePassword(std::string* password);

// Offers the administrator password to the device over SNMP: the device's password mode
// object says whether it takes the plain password object or a 60-byte block made from its
// challenge. The password is converted to UTF-8 first when the device's texts are UTF-8.
// Three passes over the device's access modes (community access, SNMPv3 with the current
// profile). 0 accepted, 1 refused, -1 no answer, -2 stopped, -99 another failure (the SNMP
// manager not bound, an unexpected SNMP result, no block could be built).
// `stop` is null or points to a byte that another thread sets (atomically) to ask the check
// to end; it is looked at before each read of the mode object, never inside a write step.
int CheckDevicePassword(const char* ipv4, const char* password, const char* device_id, void* stop);

// The two write steps of the check, with the converted password: 0, 1 or -1 as above;
// the block step also -99.
int LoginWithPlainPassword(const std::string& ipv4, const std::string& password, const std::string& device_id);
int LoginWithPasswordBlock(const std::string& ipv4, const std::string& password, const std::string& device_id);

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
  // At most 32 characters; a longer entry shows PRO000000108 with the limits, is emptied and
  // keeps the prompt open.
  bool OnOk() override;

  int retry = 0;
  int several_devices = 0;
  std::u16string title, explanation, label, ok_text, cancel_text;
  std::string password;
};

// The accepted password of the device at the address. The empty password is tried first
// without asking; a refused password asks (at most three prompts, the later ones with the
// retry text); an unanswered attempt is repeated once with the same password. false after
// its own message (PRO000000105 three refusals, MES000010101 no answer twice or no
// address, PRO000000100 any other error), or silently when the prompt was cancelled.
bool QueryDevicePassword(const std::string& ipv4, std::string* password, const std::string& device_id);

}  // namespace fleetdesk
