// Result lines of a read run.
#pragma once

#include <cstdint>
#include <string>

#include "engine_context.h"
#include "snmpbroker/snmpbroker.h"

namespace paramtool {

inline constexpr int kCodeRead = 0;
inline constexpr int kCodeMissing = 2;

// A wireless page reports an answer of 12 for items 428, 509 and 2001 as 3.
std::string WirelessAdjusted(const EngineContext& context, int32_t item_id, std::string text);

// Appends "%d,%d,%s,%s\n" (the code written as 1 without "-pro" when not 0).
void WriteResultLine(EngineContext& context, int32_t item_id, int code, const std::string& index,
                     const std::string& value);

// The line of an item that has no OID: code 0, index 0, the text of an empty answer.
void WriteEmptyAnswerLine(EngineContext& context, int32_t item_id, int32_t kind);

}  // namespace paramtool
