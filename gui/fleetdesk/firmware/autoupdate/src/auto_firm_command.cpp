/*
 * Turns the selected rows of the device list into one firmware update run. The command handler
 * installs the trace sink and the flags, copies the rows into AutoFirmDeviceInfo records and
 * passes them to RunAutoFirmwareLoad. That function owns the device, result and category
 * containers on its stack, and the dialogs work on them through pointers, so the containers must
 * outlive the dialogs. The query's report type then leads to a silent return, the result dialog or
 * the selection dialog.
 */
#include "fleetdesk/firmware/autoupdate/auto_firm_command.h"

#include <cstdio>

#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/firmware/autoupdate/exec_dialog.h"
#include "fleetdesk/firmware/autoupdate/query_dialog.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "winkit/interaction.h"

namespace fleetdesk::autofirm {

AutoFirmDeviceInfo AutoFirmDeviceOf(const DeviceListRow& row) {
  AutoFirmDeviceInfo device;
  device.node_name = row.node_name;
  device.ipv4 = row.ipv4;
  device.ipx = row.second_address;
  device.model_name = row.model_name;
  device.list_text9 = row.text16;
  device.list_text11 = row.text5004;
  device.device_id = row.device_id;
  // Twelve hex digits and the terminator: 0a 00 00 01 02 ff becomes "0a00000102ff". SameDeviceAt
  // later compares this text with the MAC read from a device, so the form must stay the same.
  char mac[13];
  std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", row.mac[0], row.mac[1], row.mac[2], row.mac[3],
                row.mac[4], row.mac[5]);
  device.mac = mac;
  return device;
}

void RunAutoFirmwareLoad(std::vector<AutoFirmDeviceInfo> devices) {
  FirmwareResultMap result_map;
  FirmwareCategoryList categories;
  CAutoFirmLoadQueryDlg query;
  query.devices = &devices;
  query.result_map = &result_map;
  query.categories = &categories;
  query.inspect = GetAutoFirmFlags().inspect ? 1 : 0;
  if (winkit::RunModal(query) == winkit::IDCANCEL) return;
  query.CloseList();
  AutoFirmTrace(kTraceDetail, "%s QueryDialog END m_nReportType=%d\n", query.report_type);
  switch (query.report_type) {
    case kReportCancelled:
    case kReportPhaseFailed:
      return;
    case kReportServiceFailed:
    case kReportNoTable:
    case kReportNoDevice:
      CAutoFirmLoadResultDlg::ShowResult(&query, query.report_type);
      return;
    default:
      // The map holds the files to download by path. With none in it the selection would have
      // nothing to start, so the run ends in the result dialog.
      if (result_map.empty()) {
        CAutoFirmLoadResultDlg::ShowResult(&query, kReportNothingNeeded);
      } else {
        CAutoFirmLoadMainDlg selection(query, query.inspect);
        winkit::RunModal(selection);
      }
  }
}

void OnAutoFirmwareLoad(CfleetdeskApp& app, ConsoleParts& parts) {
  SetAutoFirmTraceSink([&app](uint32_t level, const std::string& line) {
    DebugTrace(app, level, __FILE__, __LINE__, "%s", line.c_str());
  });
  // Set before a dialog is built, because the CAutoFirmLoad constructor copies plain_http from
  // these flags.
  SetAutoFirmFlags({app.Settings().auto_firm_http, app.Settings().auto_firm_inspect});
  AutoFirmTrace(kTraceFlow, "------------- AutoFirmLoad Start -------------\n");
  std::vector<AutoFirmDeviceInfo> devices;
  for (const DeviceListRow* row : SelectedDeviceRows(parts.view)) {
    devices.push_back(AutoFirmDeviceOf(*row));
    AutoFirmTrace(kTraceFlow, "%s Device : NodeName=%s IP=%s ModelName=%s\n", row->node_name.c_str(),
                  row->ipv4.c_str(), row->model_name.c_str());
  }
  if (!devices.empty()) RunAutoFirmwareLoad(std::move(devices));
  AutoFirmTrace(kTraceFlow, "------------- AutoFirmLoad END -------------\n");
  // The sink holds a reference to app, so it goes before the handler returns.
  SetAutoFirmTraceSink(nullptr);
}

void InstallAutoFirmwareCommand() {
  SetViewCommandHandler(kCmdAutoFirmwareLoad, OnAutoFirmwareLoad);
  SetExecutionRunner(RunExecution);
}

}  // namespace fleetdesk::autofirm
