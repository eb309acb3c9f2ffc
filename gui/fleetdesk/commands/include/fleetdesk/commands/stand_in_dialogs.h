// Dialogs of console areas that are not built yet, as far as the view's commands run them:
// file sending, the log and notification settings and the manual firmware dialogs. Each keeps the interface the commands rely on, shows its name and what it
// was given with OK and Cancel, and records each run as one line "<Kind> <what it was
// given>" in the stand-in log (PELORIN_STUB_LOG). The method chooser of the manual firmware
// load is the real one. The areas that build the real dialogs replace these.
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

// (node name, IPv4 address) of a device to receive a file.
using FileSendTarget = std::pair<std::string, std::string>;

// Send File (dialog 136).
class CfilesenderDlg : public StandInDialog {
 public:
  CfilesenderDlg();
  // Shows the Send File dialog for the devices and the file.
  int SendToDevices(const std::vector<FileSendTarget>& devices, const std::string& path);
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

// One device of the manual firmware load.
struct FirmwareLoadDevice {
  std::string node_name, ipv4, model_name, device_id;
};

// The method chooser (dialog 138): one radio button per method, enabled when the mask
// allows it; the first allowed one is checked. OK writes the checked method (1, 2 or 4)
// through the mask pointer.
class CLoadFirmwareSelDlg : public winkit::DialogController {
 public:
  CLoadFirmwareSelDlg(std::vector<FirmwareLoadDevice> devices, uint32_t* mask);
  std::string Kind() const override { return "firmware-method"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // Checks a method when its button is enabled.
  void Choose(uint32_t method);

  static constexpr uint32_t kMethods[3] = {1, 2, 4};
  bool enabled[3] = {};        // TFTP PUT, TFTP GET, NETWARE GET
  uint32_t chosen = 0;
  std::vector<FirmwareLoadDevice> devices;

 private:
  uint32_t* mask_;
};

// The PUT settings (dialog 139): on OK the settings text is filled.
class CLoadFirmwarePUTDlg : public StandInDialog {
 public:
  CLoadFirmwarePUTDlg(const std::vector<FirmwareLoadDevice>& devices, std::string* settings);
  bool OnOk() override;

 private:
  std::string* settings_;
};

// The PUT load (dialog 137).
class CLoadFirmwareDlg : public StandInDialog {
 public:
  CLoadFirmwareDlg(const std::vector<FirmwareLoadDevice>& devices, const std::string& settings);
};

struct FirmwareGetSettings {
  std::string password, server, file, folder;
};

// The GET settings (dialog 140) in its TFTP (method 2) or NetWare (method 4) form.
class CLoadFirmwareGetDlg : public StandInDialog {
 public:
  CLoadFirmwareGetDlg(const std::vector<FirmwareLoadDevice>& devices, FirmwareGetSettings* settings,
                      uint32_t method);
  bool OnOk() override;

 private:
  FirmwareGetSettings* settings_;
};

// The GET load (template 137).
class CLoadFirmwareGETProgress : public StandInDialog {
 public:
  CLoadFirmwareGETProgress(const std::vector<FirmwareLoadDevice>& devices,
                           const FirmwareGetSettings& settings);
};

}  // namespace fleetdesk
