// Writes to the working list "tmp.dat" under the writer lock: adding a device by MAC,
// removing by key, setting one value; and the list of unconfigured devices.
#pragma once

#include <cstdint>
#include <vector>

#include "common/device_record.h"

// 0 appended, 1 nothing to do or an existing record refreshed, -1 lock, -6 open,
// -4 the record could not be written. (Records are written at their positions, so the
// seek to the end that could fail with -5 is gone.)
int AddDeviceRecord(uint8_t kind, const uint8_t* mac, const char* ip_text,
                    const char* ipx_text, uint32_t reference_address,
                    uint8_t use_local_address, uint16_t access_kind);

// Null key: empties the working list and, only when that worked, the print log manager's
// log device list. 0 or -1.
int RemoveDeviceRecord(const char* key);

// Stores one value given as text into every record of key. 0 or -1.
int SetDeviceParameter(const char* key, uint8_t item_kind, int32_t item_id, const char* text);

// The unconfigured devices of "tmp.dat" in file order (reader lock). 0, or -1 when
// "tmp.dat" cannot be opened or some record had an incomplete address.
int CollectUnconfiguredDevices(std::vector<UnconfiguredDevice>* out);
