// The device-list view's address-book, settings-transfer and KDX commands: Edit, Download
// and Upload Address Book, Export and Import of device settings, and KDX Enable. Each works
// on the view's selected rows and opens the dialogs of transfer_dialogs.h and kdx.h.
//
// The program, the screens driver and the tests call InstallTransferCommands() once before
// the console starts.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/device_table.h"

namespace fleetdesk {

class CfleetdeskApp;
struct ConsoleParts;

// The file kind of an address-book kind: RMD for 2 and 3, else RMS.
bool IsRmdKind(int address_book_kind);

// The commands over rows (the selected rows of the view, in selection order).
void OnEditAddressBook(const std::vector<const DeviceListRow*>& rows);
void OnDownloadAddressBook(const std::vector<const DeviceListRow*>& rows);
void OnUploadAddressBook(const std::vector<const DeviceListRow*>& rows);
void OnExportSettings(const std::vector<const DeviceListRow*>& rows);
void OnImportSettings(const std::vector<const DeviceListRow*>& rows);
void OnKdxEnable(const std::vector<const DeviceListRow*>& rows);

// Hands the six handlers to the view's command table (its rules decide when they run);
// call after InstallViewCommands() and before the console starts.
void InstallTransferCommands();

}  // namespace fleetdesk
