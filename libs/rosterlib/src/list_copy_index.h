// Where each MAC lies in a caller's copy of the list (the record array that a status check
// hands to Update_RecordEx with every device's answers), so that the write-back finds the
// device's record without a pass over the copy.
//
// The copy is the caller's memory and may change between calls, so nothing is taken on
// trust: the index belongs to one copy (its address and length), every position it gives
// is checked against the copy, a copy found to differ is indexed anew, and a MAC the index
// does not know is looked for in the whole copy before the answer "not there" is given.
#pragma once

#include <cstdint>
#include <vector>

#include "common/device_record.h"

// Positions in list[0..count) whose macAddress equals mac, in array order.
std::vector<int32_t> FindInListCopy(const DeviceRecord* list, int32_t count, const uint8_t mac[6]);
