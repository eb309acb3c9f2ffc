#include "trace.h"

#include <cstdarg>

#include "common/export_guard.h"
#include "debugtrace/qm_dbg_out.h"

namespace jobledger {

namespace {

// Made when the library is attached to a process, destroyed when it is detached; the trace
// library behind it is freed with it.
CQmDbgOutA* g_trace = nullptr;

}  // namespace

void OpenTrace() {
  if (g_trace != nullptr) return;
  // Runs while the library is being loaded: nothing may escape, and a library without its
  // trace channel works all the same.
  common::GuardExportVoid([] {
    g_trace = new CQmDbgOutA();
    g_trace->Open(kTraceChannel);
  });
}

void CloseTrace() {
  delete g_trace;  // closes the channel first
  g_trace = nullptr;
}

void TraceLine(uint32_t level, const char* format, ...) {
  if (g_trace == nullptr) return;
  va_list args;
  va_start(args, format);
  g_trace->TraceWriteV(level, format, args);
  va_end(args);
}

}  // namespace jobledger
