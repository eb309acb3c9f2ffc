/*
 * Runs the two ways of loading firmware onto the selected devices. The manual way, LoadFirmware,
 * collects the usable rows, narrows a mask of transfer methods row by row, settles on one method
 * and opens its settings dialog followed by its progress dialog. The automatic way,
 * AutoFirmwareLoad, describes each selected row in an AutoFirmLoadContext, lets the query dialog
 * fill in the outcome there, and has ShowAutoCheckOutcome pick the closing dialog from it.
 */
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

constexpr uint32_t kTraceLevel = 0x40000;
constexpr uint32_t kQueryTraceLevel = 0x80000;
constexpr char kTracePrefix[] = "P3AFL:";

// Compares whole values instead of testing bits, so a mask that still holds two methods fails, and
// so does 0.
bool IsOneMethod(uint32_t mask) {
  return mask == kMethodTftpPut || mask == kMethodTftpGet || mask == kMethodNetwareGet;
}

void RunPutLoad(const std::vector<LoadFirmwareTarget>& devices) {
  LoadFirmwarePutParams params;
  CLoadFirmwarePUTDlg put(devices, &params);
  // The settings dialog fills params through the pointer, so the progress dialog may only be built
  // after OK.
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

// What the automatic check shows after its query.
void ShowAutoCheckOutcome(const AutoFirmLoadContext& context) {
  switch (context.report_type) {
    case 1:     // nothing to do
    case -4:    // cancelled
      return;
    case -1:
    case -3:
    case -5:
    case -6:
      CAutoFirmLoadResultDlg::ShowResult(context.report_type);
      return;
    default:
      // Any other report type depends on the results: an empty map shows the result dialog with
      // code -2, while type 2 with one result opens the main dialog.
      if (context.results.empty()) {
        CAutoFirmLoadResultDlg::ShowResult(-2);
      } else {
        CAutoFirmLoadMainDlg(context).Run();
      }
  }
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
  // Devices that share no method end the command here without a dialog.
  if (devices.empty() || mask == 0) return 0;
  uint32_t method = mask;
  if (!IsOneMethod(mask)) {
    // The chooser starts from the remaining methods and writes its choice back into the same
    // variable. It is tested again after OK, because the branches below need exactly one method.
    CLoadFirmwareSelDlg chooser(devices, &method);
    if (winkit::RunModal(chooser) != winkit::IDOK || !IsOneMethod(method)) return 0;
  }
  if (method == kMethodTftpPut) {
    RunPutLoad(devices);
  } else {
    // Both GET methods take this path; the dialog tells them apart by the method passed in.
    RunGetLoad(devices, method);
  }
  return method;
}

// Fields not set here, such as the firmware files and the values, keep their empty or zero
// defaults.
AutoFirmDeviceInfo AutoFirmDeviceOf(const DeviceListRow& row) {
  AutoFirmDeviceInfo info;
  info.node_name = winkit::Widen(row.node_name);
  info.ipv4 = winkit::Widen(row.ipv4);
  info.second_address = winkit::Widen(row.second_address);
  info.model_name = winkit::Widen(row.model_name);
  info.text1 = winkit::Widen(row.text16);
  info.text2 = winkit::Widen(row.text5004);
  info.device_id = winkit::Widen(row.device_id);
  char mac[13];
  std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", row.mac[0], row.mac[1], row.mac[2],
                row.mac[3], row.mac[4], row.mac[5]);
  info.mac = winkit::Widen(mac);
  return info;
}

void AutoFirmwareLoad(CfleetdeskApp& app, ConsoleParts& parts) {
  DebugTrace(app, kTraceLevel, __FILE__, __LINE__, "------------- AutoFirmLoad Start -------------\n");
  const std::vector<const DeviceListRow*> rows = SelectedDeviceRows(parts.view);
  if (!rows.empty()) {
    // Declared before the query, which keeps a pointer to it, so it outlives that dialog.
    AutoFirmLoadContext context;
    context.inspect = app.Settings().auto_firm_inspect;
    // Every selected row, whatever its state: the check asks the update service about it.
    for (const DeviceListRow* row : rows) {
      context.devices.push_back(AutoFirmDeviceOf(*row));
      DebugTrace(app, kTraceLevel, __FILE__, __LINE__, "%s Device : NodeName=%s IP=%s ModelName=%s\n",
                 kTracePrefix, row->node_name.c_str(), row->ipv4.c_str(), row->model_name.c_str());
    }
    CAutoFirmLoadQueryDlg query(&context);
    // A cancelled query has already closed the device list store itself; in the other cases it
    // must be closed here.
    if (query.RunQuery() != winkit::IDCANCEL) {
      query.CloseList();
      DebugTrace(app, kQueryTraceLevel, __FILE__, __LINE__, "%s QueryDialog END m_nReportType=%d\n",
                 kTracePrefix, context.report_type);
    }
    // Reached after a cancel too; report type -4 then shows nothing.
    ShowAutoCheckOutcome(context);
  }
  DebugTrace(app, kTraceLevel, __FILE__, __LINE__, "------------- AutoFirmLoad END -------------\n");
}

}  // namespace fleetdesk
