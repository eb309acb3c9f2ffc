// The library's trace channel "V3URO", opened when the library is loaded and closed when it is
// unloaded. Lines start with the source file and line; nothing is written without a trace
// library, and no result of the library depends on a trace.
#pragma once

#include <cstdint>

namespace jobledger {

inline constexpr char kTraceChannel[] = "V3URO";
inline constexpr uint32_t kTraceError = 0x40000;     // failures and important events
inline constexpr uint32_t kTraceProgress = 0x80000;  // ordinary progress detail

void OpenTrace();
void CloseTrace();
void TraceLine(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The file name part of __FILE__.
constexpr const char* SourceName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

}  // namespace jobledger

#define LEDGER_TRACE_ERROR(format, ...)                                              \
  ::jobledger::TraceLine(::jobledger::kTraceError, "%s(%d)\t" format,               \
                         ::jobledger::SourceName(__FILE__), __LINE__ __VA_OPT__(, ) \
                             __VA_ARGS__)
#define LEDGER_TRACE_PROGRESS(format, ...)                                           \
  ::jobledger::TraceLine(::jobledger::kTraceProgress, "%s(%d)\t" format,            \
                         ::jobledger::SourceName(__FILE__), __LINE__ __VA_OPT__(, ) \
                             __VA_ARGS__)
