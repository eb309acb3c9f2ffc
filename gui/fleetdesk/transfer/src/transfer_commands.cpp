#include "fleetdesk/transfer/transfer_commands.h"

#include <cstring>

#include "common/device_record.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

// The device's password from the password dialog; false when the person cancelled.
bool AskPassword(bool import_mode, std::string* password) {
  CImportExportPasswordDlg dialog(import_mode);
  if (winkit::RunModal(dialog) != winkit::IDOK) return false;
  *password = winkit::Narrow(dialog.GetPassword());
  return true;
}

bool QueryCapabilities(std::vector<ControlImportExportDevice>* devices) {
  CImportExportProgressDlg progress;
  for (ControlImportExportDevice& device : *devices) progress.AddDevice(&device);
  const int result = winkit::RunModal(progress);
  progress.WaitForQueries();
  return result != winkit::IDCANCEL;
}

}  // namespace

bool TransferDeviceOf(const DeviceListRow& row, FilterListBinding* filter_list,
                      ControlImportExportDevice* device) {
  DeviceRecord record{};
  if (filter_list->GetDeviceStatus(row.device_id.c_str(), &record) != 0) return false;
  const std::string serial(record.serialNumber, strnlen(record.serialNumber, sizeof record.serialNumber));
  const bool web_settings = record.settingBytes[SettingByteIndex(4882)] != 0;
  *device = ControlImportExportDevice(winkit::Widen(row.device_id), winkit::Widen(row.node_name), row.ipv4,
                                      winkit::Widen(row.model_name), winkit::Widen(serial), web_settings);
  return true;
}

void RunExportSettings(ControlImportExportDevice device) {
  std::vector<ControlImportExportDevice> devices = {device};
  if (!QueryCapabilities(&devices)) return;
  if (devices[0].capabilityState == kCapabilitiesFailed) {
    winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK);
    return;
  }
  CControlExportDlg dialog(devices[0]);
  winkit::FolderDialogRequest request;
  request.title = winkit::GetCatalogString("MES000250001");
  request.folder = GetMyDocumentsFolder();
  std::string folder;
  if (!winkit::ChooseFolder(request, &folder)) return;
  dialog.SetExportFolder(folder);
  if (!AskPassword(false, &dialog.password)) return;
  winkit::RunModal(dialog);
}

void RunImportSettings(std::vector<ControlImportExportDevice> devices) {
  CImportFileDlg chooser;
  if (winkit::RunModal(chooser) != winkit::IDOK) return;
  std::string password;
  if (!AskPassword(true, &password)) return;
  if (!QueryCapabilities(&devices)) return;
  CControlImportDlg dialog;
  for (const ControlImportExportDevice& device : devices) dialog.AddDevice(device);
  dialog.SetImportFiles(chooser.chosenFiles);
  dialog.password = password;
  winkit::RunModal(dialog);
}

void OnExportSettings(ConsoleParts& parts) {
  if (parts.view.SelectedCount() != 1) return;
  const DeviceListRow& row = parts.doc.Rows()[parts.view.SelectedRows()[0]];
  FilterListBinding filter_list;
  ControlImportExportDevice device;
  if (!TransferDeviceOf(row, &filter_list, &device)) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK | winkit::MB_ICONERROR);
    return;
  }
  RunExportSettings(device);
}

void OnImportSettings(ConsoleParts& parts) {
  FilterListBinding filter_list;
  std::vector<ControlImportExportDevice> devices;
  for (uint32_t index : parts.view.SelectedRows()) {
    const DeviceListRow& row = parts.doc.Rows()[index];
    if ((row.status_flags & (kStatusNoAnswer | kStatusUnconfigured)) != 0) continue;
    ControlImportExportDevice device;
    if (TransferDeviceOf(row, &filter_list, &device)) devices.push_back(device);
  }
  if (devices.empty()) return;
  RunImportSettings(devices);
}

void InstallTransferCommands() {
  SetViewCommandHandler(kCmdExportSettings, [](CfleetdeskApp&, ConsoleParts& parts) { OnExportSettings(parts); });
  SetViewCommandHandler(kCmdImportSettings, [](CfleetdeskApp&, ConsoleParts& parts) { OnImportSettings(parts); });
}

}  // namespace fleetdesk
