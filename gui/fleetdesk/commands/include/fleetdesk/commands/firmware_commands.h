// The manual firmware load of the device-list view: the allowed methods narrowed by every
// selected device, a chooser when more than one remains, then the PUT or GET dialogs. (The
// automatic check is the firmware area's: fleetdesk/firmware/autoupdate.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/commands/stand_in_dialogs.h"
#include "fleetdesk/device_table.h"

namespace fleetdesk {

struct ConsoleParts;

inline constexpr uint32_t kMethodTftpPut = 1;
inline constexpr uint32_t kMethodTftpGet = 2;
inline constexpr uint32_t kMethodNetwareGet = 4;
inline constexpr uint32_t kAllMethods = 7;

// The mask after a device of that firmware-load kind: 0 clears it, 1 keeps bit 1, 2 bits
// 1 and 2, 3 all; 4 and above leave it as it is.
uint32_t NarrowMethodMask(uint32_t mask, int32_t firmware_kind);

// The manual load over the selected usable rows. The method that ran (0: none).
uint32_t LoadFirmware(ConsoleParts& parts);

}  // namespace fleetdesk
