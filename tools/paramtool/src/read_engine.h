// The read engine: turns a page's item ids into result lines, trying the access modes in
// order until one answers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine_context.h"

namespace paramtool {

// 0 read, -1 no access mode answered (or none is left), -99 an unexpected SNMP result.
int RunReadEngine(EngineContext& context, const std::vector<int32_t>& item_ids);

}  // namespace paramtool
