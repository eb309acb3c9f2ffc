// The selected rows of the device-list view as the commands see them.
#pragma once

#include <vector>

#include "fleetdesk/device_table.h"

namespace fleetdesk {

class CfleetdeskView;

// Neither not answering (0x08) nor unconfigured (0x10).
inline bool IsUsable(const DeviceListRow& row) {
  return (row.status_flags & (kStatusNoAnswer | kStatusUnconfigured)) == 0;
}

// The selected rows in selection (display) order.
std::vector<const DeviceListRow*> SelectedDeviceRows(const CfleetdeskView& view);

}  // namespace fleetdesk
