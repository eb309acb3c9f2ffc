#include "fleetdesk/commands/firmware_commands.h"

#include <cstdio>

#include "fleetdesk/app.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/console_parts.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

bool IsOneMethod(uint32_t mask) {
  return mask == kMethodTftpPut || mask == kMethodTftpGet || mask == kMethodNetwareGet;
}

void RunPutLoad(const std::vector<FirmwareLoadDevice>& devices) {
  std::string settings;
  CLoadFirmwarePUTDlg put(devices, &settings);
  if (put.Run() != winkit::IDOK) return;
  CLoadFirmwareDlg(devices, settings).Run();
}

void RunGetLoad(const std::vector<FirmwareLoadDevice>& devices, uint32_t method) {
  FirmwareGetSettings settings;
  CLoadFirmwareGetDlg get(devices, &settings, method);
  if (get.Run() != winkit::IDOK) return;
  CLoadFirmwareGETProgress(devices, settings).Run();
}

}  // namespace

uint32_t NarrowMethodMask(uint32_t mask, int32_t firmware_kind) {
  switch (firmware_kind) {
    case 0:
      return 0;
    case 1:
      return mask & kMethodTftpPut;
    case 2:
      return mask & (kMethodTftpPut | kMethodTftpGet);
    case 3:
      return mask & kAllMethods;
    default:
      // A kind below 0 is no kind the table gives: such a device cannot be loaded.
      return firmware_kind < 0 ? 0 : mask;
  }
}

uint32_t LoadFirmware(ConsoleParts& parts) {
  uint32_t mask = kAllMethods;
  std::vector<FirmwareLoadDevice> devices;
  for (const DeviceListRow* row : SelectedDeviceRows(parts.view)) {
    if (!IsUsable(*row)) continue;
    mask = NarrowMethodMask(mask, row->firmware_kind);
    devices.push_back({row->node_name, row->ipv4, row->model_name, row->device_id});
  }
  if (devices.empty() || mask == 0) return 0;
  uint32_t method = mask;
  if (!IsOneMethod(mask)) {
    CLoadFirmwareSelDlg chooser(devices, &method);
    if (winkit::RunModal(chooser) != winkit::IDOK || !IsOneMethod(method)) return 0;
  }
  if (method == kMethodTftpPut) {
    RunPutLoad(devices);
  } else {
    RunGetLoad(devices, method);
  }
  return method;
}

}  // namespace fleetdesk
