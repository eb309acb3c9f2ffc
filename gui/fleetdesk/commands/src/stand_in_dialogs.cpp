#include "fleetdesk/commands/stand_in_dialogs.h"

#include <cstdlib>
#include <string>

#include "fleetdesk/stand_ins.h"
#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

std::string DeviceList(const std::vector<FirmwareLoadDevice>& devices) {
  std::string text;
  for (const FirmwareLoadDevice& d : devices) {
    if (!text.empty()) text += ' ';
    text += d.node_name + "/" + d.ipv4 + "/" + d.model_name + "/" + d.device_id;
  }
  return text.empty() ? "-" : text;
}

void Describe(StandInDialog* dialog, const std::string& details) {
  dialog->details = details;
  dialog->text = winkit::Widen(details);
}

}  // namespace

StandInDialog::StandInDialog(std::string kind, std::string class_name)
    : caption(winkit::Widen(class_name)), kind_(std::move(kind)) {}

int StandInDialog::Run() {
  RecordStandInCall(winkit::Narrow(caption) + (details.empty() ? "" : " " + details));
  return winkit::RunModal(*this);
}

CfilesenderDlg::CfilesenderDlg() : StandInDialog("file-sender", "CfilesenderDlg") {}

int CfilesenderDlg::SendToDevices(const std::vector<FileSendTarget>& devices, const std::string& path) {
  std::string details = path;
  for (const FileSendTarget& device : devices) details += " " + device.first + "/" + device.second;
  Describe(this, details);
  return Run();
}

CLogSettingsDlg::CLogSettingsDlg() : StandInDialog("log-settings", "CLogSettingsDlg") {}
int CLogSettingsDlg::PreparePages() { return Run(); }

CNtfSettingsDlg::CNtfSettingsDlg() : StandInDialog("notification-settings", "CNtfSettingsDlg") {}
int CNtfSettingsDlg::LoadNotifyLibrary() { return Run(); }

CLoadFirmwareSelDlg::CLoadFirmwareSelDlg(std::vector<FirmwareLoadDevice> devices_in, uint32_t* mask)
    : devices(std::move(devices_in)), mask_(mask) {}

void CLoadFirmwareSelDlg::OnInitDialog() {
  chosen = 0;
  const uint32_t mask = mask_ != nullptr ? *mask_ : 0;
  for (int i = 0; i < 3; ++i) {
    enabled[i] = (mask & kMethods[i]) != 0;
    if (enabled[i] && chosen == 0) chosen = kMethods[i];
  }
  StateChanged();
}

void CLoadFirmwareSelDlg::Choose(uint32_t method) {
  for (int i = 0; i < 3; ++i) {
    if (kMethods[i] == method && enabled[i]) chosen = method;
  }
  StateChanged();
}

bool CLoadFirmwareSelDlg::OnOk() {
  if (chosen == 0) return false;
  if (mask_ != nullptr) *mask_ = chosen;
  return true;
}

CLoadFirmwarePUTDlg::CLoadFirmwarePUTDlg(const std::vector<FirmwareLoadDevice>& devices, std::string* settings)
    : StandInDialog("firmware-put-settings", "CLoadFirmwarePUTDlg"), settings_(settings) {
  Describe(this, DeviceList(devices));
}

bool CLoadFirmwarePUTDlg::OnOk() {
  if (settings_ != nullptr) *settings_ = "put";
  return true;
}

CLoadFirmwareDlg::CLoadFirmwareDlg(const std::vector<FirmwareLoadDevice>& devices, const std::string& settings)
    : StandInDialog("firmware-put-load", "CLoadFirmwareDlg") {
  Describe(this, settings + " " + DeviceList(devices));
}

CLoadFirmwareGetDlg::CLoadFirmwareGetDlg(const std::vector<FirmwareLoadDevice>& devices,
                                         FirmwareGetSettings* settings, uint32_t method)
    : StandInDialog(method == 4 ? "firmware-get-netware" : "firmware-get-tftp",
                    method == 4 ? "CLoadFirmwareGETDlg_NetWare" : "CLoadFirmwareGETDlg_TFTP"),
      settings_(settings) {
  Describe(this, DeviceList(devices));
}

bool CLoadFirmwareGetDlg::OnOk() {
  if (settings_ != nullptr) settings_->file = "get";
  return true;
}

CLoadFirmwareGETProgress::CLoadFirmwareGETProgress(const std::vector<FirmwareLoadDevice>& devices,
                                                   const FirmwareGetSettings& settings)
    : StandInDialog("firmware-get-load", "CLoadFirmwareGETProgress") {
  Describe(this, settings.file + " " + DeviceList(devices));
}

}  // namespace fleetdesk
