// The device-list view's command "Load Firmware (Auto check)" (32828): one AutoFirmDeviceInfo
// per selected row, the query, then the result dialog or the selection dialog (which runs the
// password and execution dialogs).
#pragma once

#include "fleetdesk/device_table.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"

namespace fleetdesk {
class CfleetdeskApp;
struct ConsoleParts;
}  // namespace fleetdesk

namespace fleetdesk::autofirm {

// The record of a device-list row (integers 0, no model data, no files).
AutoFirmDeviceInfo AutoFirmDeviceOf(const DeviceListRow& row);

// The command's body over the selected rows.
void OnAutoFirmwareLoad(CfleetdeskApp& app, ConsoleParts& parts);
// The run after the rows became records; what the command shows next follows the report.
void RunAutoFirmwareLoad(std::vector<AutoFirmDeviceInfo> devices);

// Sets the view's handler of 32828 and the execution runner; once before the console starts.
void InstallAutoFirmwareCommand();

}  // namespace fleetdesk::autofirm
