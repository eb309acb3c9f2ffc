// Reading every row of a table column: rows ten at a time, single rows around the end of a
// row range, outer index levels stepped when the first row after them is missing too.
#pragma once

#include <cstdint>

#include "engine_context.h"
#include "item_catalog.h"

namespace paramtool {

// No column holds more rows per index level than this; a device that keeps answering past it
// ends the column there.
inline constexpr int32_t kMaxTableRows = 65535;

enum class WalkEnd { kDone, kNoAnswer, kError };

struct WalkResult {
  WalkEnd end = WalkEnd::kDone;
  int lastResult = 2;
};

WalkResult WalkTable(EngineContext& context, int32_t session, int32_t mode, int32_t item_id,
                     const ItemInfo& item);

}  // namespace paramtool
