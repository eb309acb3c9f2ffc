// Diagnostic traces of discover, channel "DSCVR" of the debug-trace wrapper. Without a trace
// library nothing is written.
#pragma once

#include <cstdint>

namespace discover {

inline constexpr char kTraceChannel[] = "DSCVR";

void TraceOpen();
void TraceClose();
void TraceInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace discover
