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
  bool* unreadable = nullptr;      // set when the list could not be read at all
};

// 0, -1 when not found (or no list) and when the list cannot be read at all (the reader lock
// or the runtime folder is refused, or "list.dat" is one the open refuses: then
// *options.unreadable is set, for a caller that decides on a zero record for an unlisted
// device); with an unconfigured flag asked for, the unconfigured test's result (-1 for an
// incomplete address, or the local-address failure).
int LookupRecord(DeviceListObject* object, const char* key, const LookupOptions& options,
                 DeviceRecord* out, uint8_t* unconfigured);
