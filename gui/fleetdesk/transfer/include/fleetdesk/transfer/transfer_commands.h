// The console's Export (32869) and Import (32867) commands: the device records from the
// selected rows, then the dialogs in the commands' order.
#pragma once

#include <vector>

#include "fleetdesk/console_parts.h"
#include "fleetdesk/device_table.h"
#include "fleetdesk/transfer/transfer_device.h"
#include "settings_binding/filter_list_binding.h"

namespace fleetdesk {

// The record of a device-list row: key text, node name, address and model from the row; the
// serial number (record offset 144) and the web-settings byte (record offset 4882) from its
// device record, read through the settings store's filter list. false when the record could
// not be read.
bool TransferDeviceOf(const DeviceListRow& row, FilterListBinding* filter_list,
                      ControlImportExportDevice* device);

// Capability query, folder, password and the export dialog for one device.
void RunExportSettings(ControlImportExportDevice device);
// Files, password, capability query and the import dialog for the devices.
void RunImportSettings(std::vector<ControlImportExportDevice> devices);

// The commands' bodies over a console: exactly one selected device for Export; every
// selected device that answers and is configured for Import.
void OnExportSettings(ConsoleParts& parts);
void OnImportSettings(ConsoleParts& parts);

// Hands both commands' handlers to the view's command table (their enabling rules are
// the table's); call before the console starts, with InstallViewCommands().
void InstallTransferCommands();

}  // namespace fleetdesk
