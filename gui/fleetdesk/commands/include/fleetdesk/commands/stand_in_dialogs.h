// Dialogs of console areas that are not built yet, as far as the view's commands run them:
// the log and notification settings and the automatic firmware check. Each keeps the
// interface the commands rely on, shows its name and what it was given with OK and Cancel,
// and records each run as one line "<Kind> <what it was given>" in the stand-in log
// (PELORIN_STUB_LOG). The areas that build the real dialogs replace these.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

class StandInDialog : public winkit::DialogController {
 public:
  StandInDialog(std::string kind, std::string class_name);
  std::string Kind() const override { return kind_; }
  // Records the run, then shows the dialog modally: its result.
  int Run();

  std::u16string caption;      // the class name
  std::u16string text;         // what it was given
  std::string details;         // the same for the log

 private:
  std::string kind_;
};

// The log settings sheet.
class CLogSettingsDlg : public StandInDialog {
 public:
  CLogSettingsDlg();
  int PreparePages();
};

// The notification settings (dialog 1099).
class CNtfSettingsDlg : public StandInDialog {
 public:
  CNtfSettingsDlg();
  int LoadNotifyLibrary();
};

// One device of the automatic firmware check.
struct AutoFirmDeviceInfo {
  std::u16string node_name, ipv4, second_address, model_name, text1, text2, device_id, mac;
  std::vector<std::u16string> firmware_files;
  int32_t values[4] = {};
  int32_t last = 0;
};

struct AutoFirmLoadContext {
  std::vector<AutoFirmDeviceInfo> devices;
  std::map<std::u16string, int32_t> results;   // per DeviceId
  std::vector<std::u16string> third;
  int32_t report_type = 0;
  std::u16string message;
  int32_t reserved = 0;
  bool inspect = false;                         // "AutoFirmLoadInspect"
};

// The query of the automatic check (dialog 247). It opens the device list store under the
// console's process id; the caller closes it with CloseList unless the query was
// cancelled (which closes it itself). Until the check is built, the report type and the
// number of devices in the result map come from the test setting
// PELORIN_STUB_AUTOFIRM_REPORT ("<report type>[,<results>]"; 1 when unset).
class CAutoFirmLoadQueryDlg : public StandInDialog {
 public:
  explicit CAutoFirmLoadQueryDlg(AutoFirmLoadContext* context);
  ~CAutoFirmLoadQueryDlg() override;
  // Opens the store, shows the query and fills the report type; 2 when cancelled.
  int RunQuery();
  void OnCancel() override;
  // Close_ListFile without commit under the console's process id.
  void CloseList();

 private:
  AutoFirmLoadContext* context_;
  void* roster_ = nullptr;
  bool open_ = false;
};

// The result dialog (dialog 245) for an error code.
class CAutoFirmLoadResultDlg : public StandInDialog {
 public:
  CAutoFirmLoadResultDlg();
  static int ShowResult(int32_t code);
};

// The device selection and update (dialog 244).
class CAutoFirmLoadMainDlg : public StandInDialog {
 public:
  explicit CAutoFirmLoadMainDlg(const AutoFirmLoadContext& context);
};

}  // namespace fleetdesk
