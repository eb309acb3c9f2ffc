// Diagnostic traces of relaysend, channel "RLSND" of the debug-trace wrapper. Without a trace
// library nothing is written.
#pragma once

namespace relaysend {

inline constexpr char kTraceChannel[] = "RLSND";

void TraceOpen();
void TraceClose();
void TraceInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace relaysend
