// The trace of the settings export and import. The console hands its debug trace in as a
// sink; without one nothing is written. Lines are formatted here, so the sink receives plain
// text and never a format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fleetdesk {

inline constexpr uint32_t kTraceFlow = 0x40000;    // one line per step of a run
inline constexpr uint32_t kTraceDetail = 0x80000;  // single requests and failures

using TransferTraceSink = std::function<void(uint32_t level, const std::string& line)>;
void SetTransferTraceSink(TransferTraceSink sink);

void TransferTrace(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Every '%' of a text from a device replaced by "_ESCAPE_PERCENT_"; *count receives how many.
std::string EscapePercent(const std::string& text, int* count);

}  // namespace fleetdesk
