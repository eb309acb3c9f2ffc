#include "fleetdesk/commands/firmware_commands.h"

#include <cstdio>

#include "fleetdesk/app.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/firmware/manual/load_firmware_runs.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

bool IsOneMethod(uint32_t mask) {
  return mask == kMethodTftpPut || mask == kMethodTftpGet || mask == kMethodNetwareGet;
}

void RunPutLoad(const std::vector<LoadFirmwareTarget>& devices) {
  LoadFirmwarePutParams params;
  CLoadFirmwarePUTDlg put(devices, &params);
  if (winkit::RunModal(put) != winkit::IDOK) return;
  CLoadFirmwareDlg run(&devices, params);
  winkit::RunModal(run);
}

void RunGetLoad(const std::vector<LoadFirmwareTarget>& devices, uint32_t method) {
  LoadFirmwareGetParams params;
  CLoadFirmwareGetDlg get(devices, &params, method);
  if (winkit::RunModal(get) != winkit::IDOK) return;
  CLoadFirmwareGETProgress run(&devices, params);
  winkit::RunModal(run);
}

}  // namespace

uint32_t LoadFirmware(ConsoleParts& parts) {
  uint32_t mask = kAllMethods;
  std::vector<LoadFirmwareTarget> devices;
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
