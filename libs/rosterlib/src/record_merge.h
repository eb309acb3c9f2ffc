// Merging a freshly decoded record into the record held for the device, and writing the
// result back into the caller's list copy, the caller's record or the working list.
#pragma once

#include <cstdint>

#include "common/device_record.h"
#include "poll_view.h"

struct MergeOutcome {
  int result = 0;       // -1 for an address with fewer than four parts
  bool reset = false;   // reduced to its identity (unconfigured, or no address at all)
};

MergeOutcome MergeRecord(const DeviceRecord& fresh, const PollView& poll, DeviceRecord* stored);

// Where the merged record goes (the update's last step).
struct WriteBackTarget {
  DeviceRecord* current = nullptr;
  DeviceRecord* list = nullptr;
  int32_t* list_count = nullptr;
  const char* caller_serial = nullptr;   // the identity the caller had, for the log manager
  const char* caller_ip = nullptr;
};

int WriteBack(const DeviceRecord& fresh, const PollView& poll, const WriteBackTarget& target);
