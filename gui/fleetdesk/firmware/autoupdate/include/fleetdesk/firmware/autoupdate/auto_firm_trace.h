// The trace of the automatic firmware update: every line starts with the tag "P3AFL:"
// (the caller's format begins with "%s" for it). The command hands the console's debug
// trace in as the sink; without one nothing is written. The device password is never
// passed to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fleetdesk::autofirm {

inline constexpr char kTraceTag[] = "P3AFL:";
inline constexpr uint32_t kTraceFlow = 0x40000;
inline constexpr uint32_t kTraceDetail = 0x80000;

using AutoFirmTraceSink = std::function<void(uint32_t level, const std::string& line)>;
void SetAutoFirmTraceSink(AutoFirmTraceSink sink);

// printf-style; the first argument for the leading "%s" is the tag, added here.
void AutoFirmTrace(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 0)));

}  // namespace fleetdesk::autofirm
