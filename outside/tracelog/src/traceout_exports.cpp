// traceout.so, the old-style 8-bit trace library: the callers hand over a format and its
// argument list, and the library formats them (at most 1023 bytes a line).
#include "tracelog_api.h"

#include "export_guard.h"
#include "trace_format.h"
#include "trace_sink.h"

using tracelog::ChannelKey;
using tracelog::GuardExport;
using tracelog::TraceSink;

namespace {
// Bounds the formatted text or caption alone; the stamp and the line end come on top.
constexpr std::size_t kLongestLine = 1023;
}

TRACE_EXPORT int DebugOpen(const char* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Open(ChannelKey(name)); });
}

// Each successful DebugOpen needs its own DebugClose, as the file closes when the count reaches 0.
TRACE_EXPORT int DebugClose(const char* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Close(ChannelKey(name)); });
}

TRACE_EXPORT int TraceWrite(const char* name, unsigned int flags, const char* format,
                            va_list arguments) {
  return GuardExport([&] {
    if (name == nullptr || format == nullptr) return false;
    const std::string channel = ChannelKey(name);
    TraceSink& sink = TraceSink::Instance();
    // The && keeps FormatNarrow from running for a closed channel, so the arguments are then left
    // unread.
    return sink.IsOpen(channel) &&
           sink.WriteLine(channel, flags, tracelog::FormatNarrow(format, arguments, kLongestLine));
  });
}

// The format and its arguments make only the caption; the dumped bytes come from data. A null data
// pointer is refused even when size is 0.
TRACE_EXPORT int DumpWrite(const char* name, const void* data, unsigned int size,
                           const char* format, va_list arguments) {
  return GuardExport([&] {
    if (name == nullptr || data == nullptr || format == nullptr) return false;
    const std::string channel = ChannelKey(name);
    TraceSink& sink = TraceSink::Instance();
    return sink.IsOpen(channel) &&
           sink.WriteDump(channel, data, size,
                          tracelog::FormatNarrow(format, arguments, kLongestLine));
  });
}
