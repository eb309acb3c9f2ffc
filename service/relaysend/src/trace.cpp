/*
 * Passes printf-style traces on to the debug-trace wrapper as a va_list; the function called sets
 * the level, and TraceOpen names the channel they go to.
 */
#include "trace.h"

#include <cstdarg>

#include "debugtrace/qm_dbg_out.h"

namespace relaysend {

void TraceOpen() { DbgOutA_Open(kTraceChannel); }
void TraceClose() { DbgOutA_Close(); }

void TraceInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DbgOutA_TraceWriteV(kTraceLevelDetail, format, args);
  va_end(args);
}

void TraceError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DbgOutA_TraceWriteV(kTraceLevelError, format, args);
  va_end(args);
}

}  // namespace relaysend
