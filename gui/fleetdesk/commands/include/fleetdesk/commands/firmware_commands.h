// The manual firmware load of the device-list view: the allowed methods narrowed by every
// selected device, a chooser when more than one remains, then the PUT or GET dialogs. (The
// automatic check is the firmware area's: fleetdesk/firmware/autoupdate.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "fleetdesk/device_table.h"

namespace fleetdesk {

struct ConsoleParts;

// The manual load over the selected usable rows. The method that ran (0: none).
uint32_t LoadFirmware(ConsoleParts& parts);

}  // namespace fleetdesk
