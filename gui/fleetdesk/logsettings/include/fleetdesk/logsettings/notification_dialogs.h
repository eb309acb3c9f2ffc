// The notification settings of the console: CNtfSettingsDlg (dialog 1099: the mail server,
// the sender and the recipients, called administrators, with a send switch each),
// CNtfAdminSettingsDlg (1101: one administrator, applied by the notification runner
// `alertrun` from a parameter file) and CNtfAdminSubDlg (1102: the wait value and send-once
// flag of one status kind). The notification files are backed up while the settings dialog
// is open: OK keeps the changes, Cancel restores the backup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alertcore/notification_params_record.h"
#include "common/scoped_library.h"
#include "fleetdesk/discovery/control_states.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

inline constexpr int kStatusKinds = 15;
// Entries 1..15 of the dialog's per-kind arrays hold the kinds; entry 0 is not shown.
inline constexpr int kKindEntries = 16;
inline constexpr int kWaitMax = 99999;

enum NtfSettingsControl : int {
  kIdcNtfAdmins = 1103, kIdcNtfServer = 1104, kIdcNtfFrom = 1105, kIdcNtfPort = 1113,
  kIdcNtfAdd = 1109, kIdcNtfEdit = 1110, kIdcNtfDelete = 1111, kIdcNtfAccount = 2271,
};
enum NtfAdminControl : int {
  kIdcAdminName = 1112, kIdcAdminAddress = 1113, kIdcAdminIgnored = 1125, kIdcAdminFilter = 1114,
  kIdcAdminKinds = 1123, kIdcAdminKindSettings = 2183, kIdcAdminReset = 1124,
  kIdcAdminUrl = 1115, kIdcAdminRestoration = 1116, kIdcAdminNoSleep = 1118,
  kIdcAdminDeleteDevice = 1119, kIdcAdminIgnoreErrors = 1122,
};
enum NtfSubControl : int { kIdcSubWait = 1131, kIdcSubOnce = 1132, kIdcSubKind = 1133, kIdcSubUnit = 1135 };

// The catalog id of a status kind's name (1..15); null for other numbers.
const char* StatusKindNameId(int kind);

// The key filter of the notification address edits: `scan` characters of the text are
// looked at for an at sign (256 in the administrator dialog, 512 in the settings dialog).
bool NotificationAddressKeyFilter(char16_t typed, const std::u16string& text, size_t scan);

// One administrator as the dialogs hold it (the per-kind arrays at entries 1..15).
struct AdminSettings {
  int32_t index = -1;
  std::string name, address, ignored_errors, filter_name;
  uint8_t notify[kKindEntries] = {};
  int32_t wait[kKindEntries] = {};
  uint8_t send_once[kKindEntries] = {};
  uint8_t url = 1, restoration = 1, no_sleep = 1, delete_device = 0, ignore_errors = 0;
  int16_t filter_index = 0;
  // Every kind notified at once, without a wait: a new administrator and the reset.
  void ResetKinds();
};

// The parameter file's record: entries 1..15 of the arrays at positions 0..14.
NotificationParamsRecord MakeNotificationRecord(const AdminSettings& admin);

// Waits, with the windows painting and input held back, until the settings runner this
// console started last has ended, and while any settings runner applies a record
// ("ALERTRUN_EXE_MUTEX_FOR_PELORIN_PRO_FOR_SET" exists).
void WaitForSettingsRunner();

struct StatusKindSetting {
  int32_t kind = 1;         // 1..15
  int32_t wait = 0;
  uint8_t send_once = 0;
};

class CNtfAdminSubDlg : public winkit::DialogController {
 public:
  // unit 0: the notification wait unit; 1: hours (the local devices log dialog).
  CNtfAdminSubDlg(StatusKindSetting* setting, int unit);
  std::string Kind() const override { return "notification-kind"; }
  void OnInitDialog() override;
  bool OnOk() override;

  ControlStates controls;
  std::u16string wait;
  bool send_once = false;

 private:
  StatusKindSetting* setting_;
  int unit_;
};

class CNtfAdminSettingsDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "notification-admin"; }
  std::string HelpTopic() const override { return "fleetdesk.chm::html\\Actualemaisettings.htm"; }
  // Runs the dialog for the administrator at the index (null: a new one).
  static int RunForAdmin(const int32_t* index);
  void Prepare(int32_t index);

  void OnInitDialog() override;
  bool OnOk() override;
  void OnNameChanged();
  void OnKindSelection();
  void OnKindSettings();   // 2183 or a double click
  void OnReset();          // 1124

  ControlStates controls;
  AdminSettings admin;
  std::u16string name, address, ignored_errors;
  std::vector<std::u16string> filters;      // the combo box
  std::vector<int16_t> filter_indexes;      // per entry
  int filter_choice = 0;
  winkit::ListState kinds;                  // 15 rows with check boxes

 private:
  void ShowKindRow(int row);
  // Writes the record and starts the runner; false (nothing applied) on failure.
  bool Apply();

  std::string language_;
};

class CNtfSettingsDlg : public winkit::DialogController {
 public:
  CNtfSettingsDlg();
  std::string Kind() const override { return "notification-settings"; }
  std::string HelpTopic() const override { return "fleetdesk.chm::html\\Actualemaisettings.htm"; }
  // Runs the dialog between a backup of the notification files and its discarding (OK) or
  // restoring (Cancel). IDOK or IDCANCEL; IDCANCEL after PRO000000101 without alertcore.
  int LoadNotifyLibrary();

  void OnInitDialog() override;
  bool OnOk() override;
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnAccountSettings();
  void FillAdmins();

  ControlStates controls;
  std::u16string server, from, port;
  winkit::ListState admins;   // name, address; checked: the send switch

 private:
  void StoreSendSwitches();
  ScopedLibrary alert_;
};

}  // namespace fleetdesk
