// A print-log operation as the console's commands and log dialogs hand it to the log
// progress dialog: the kind and the devices as 40-byte DeviceId slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fleetdesk {

enum LogOperationKind : int32_t {
  kLogRefreshAll = 0,      // refresh every log device, write and mail the reports
  kLogAddDevices = 1,
  kLogDeleteDevices = 2,
  kLogClearAll = 3,        // empty the stored logs, keep the list
  kLogSaveDevices = 4,     // write the devices' log to a file
  kLogViewNetwork = 5,     // open the network devices log report
  kLogViewLocal = 6,       // open the local devices log report
};

struct LogOperationRequest {
  int32_t type = kLogRefreshAll;
  int32_t count = 0;
  const char* device_slots = nullptr;  // count * kLogSlotSize bytes
};
inline constexpr size_t kLogSlotSize = 40;

}  // namespace fleetdesk
