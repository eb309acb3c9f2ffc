// The device-list view's address-book, settings-transfer and KDX commands: Edit, Download
// and Upload Address Book, Export (32869) and Import (32867) of device settings over the
// devices' web interface, and KDX Enable. Each works on the view's selected rows and opens
// the dialogs of address_book_dialogs.h, export_dialog.h, import_dialog.h,
// transfer_dialogs.h and kdx.h in the commands' order.
#pragma once

#include <vector>

#include "fleetdesk/console_parts.h"
#include "fleetdesk/device_table.h"
#include "fleetdesk/transfer/transfer_device.h"
#include "settings_binding/filter_list_binding.h"

namespace fleetdesk {

// The file kind of an address-book kind: RMD for 2 and 3, else RMS.
bool IsRmdKind(int address_book_kind);

// The address-book and KDX commands over rows (the selected rows of the view, in
// selection order).
void OnEditAddressBook(const std::vector<const DeviceListRow*>& rows);
void OnDownloadAddressBook(const std::vector<const DeviceListRow*>& rows);
void OnUploadAddressBook(const std::vector<const DeviceListRow*>& rows);
void OnKdxEnable(const std::vector<const DeviceListRow*>& rows);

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

// The settings commands' bodies over a console: exactly one selected device for Export;
// every selected device that answers and is configured for Import.
void OnExportSettings(ConsoleParts& parts);
void OnImportSettings(ConsoleParts& parts);

// Hands the six handlers to the view's command table (its rules decide when they run);
// call after InstallViewCommands() and before the console starts.
void InstallTransferCommands();

}  // namespace fleetdesk
