// Reads of one record by key as the exports hand them out.
#pragma once

#include <cstdint>

#include "common/device_record.h"
#include "device_list_object.h"

enum class ListSource { kWorking, kCommitted };

struct LookupOptions {
  ListSource source = ListSource::kCommitted;
  bool reader_lock = true;         // the committed list is read under the reader lock
  bool log_mark = false;           // fill logMark from the print log manager
};

// 0, -1 when not found (or no list); with an unconfigured flag asked for, the unconfigured
// test's result (-1 for an incomplete address, or the local-address failure).
int LookupRecord(DeviceListObject* object, const char* key, const LookupOptions& options,
                 DeviceRecord* out, uint8_t* unconfigured);
