// The firmware commands of the device-list view: the manual load (the allowed methods
// narrowed by every selected device, a chooser when more than one remains, then the PUT
// or GET dialogs) and the automatic check (the query, then the result or the main dialog).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/commands/stand_in_dialogs.h"
#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "fleetdesk/device_table.h"

namespace fleetdesk {

class CfleetdeskApp;
struct ConsoleParts;

// The manual load over the selected usable rows. The method that ran (0: none).
uint32_t LoadFirmware(ConsoleParts& parts);

// The device record of the automatic check for one row.
AutoFirmDeviceInfo AutoFirmDeviceOf(const DeviceListRow& row);
// The automatic check over every selected row.
void AutoFirmwareLoad(CfleetdeskApp& app, ConsoleParts& parts);

}  // namespace fleetdesk
