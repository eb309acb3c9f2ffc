// The fixed table of the 144 positions of a poll, and the request lists built from it.
#pragma once

#include <cstdint>

#include "rosterlib/snmp_value_set.h"

extern const PollItemRow kPollItemTable[POLL_POSITION_COUNT];

// Positions and value-buffer size of a request type; false for unknown types.
bool PollRequestShape(int32_t request_type, int32_t* positions, int32_t* buffer_size);

// The (kind, item id) pairs of a request type into arrays of PollRequestShape's positions.
bool PollRequestPairs(int32_t request_type, uint8_t* kinds, int32_t* item_ids);
