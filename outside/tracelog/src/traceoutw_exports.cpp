// traceoutw.so, the old-style 16-bit trace library: like traceout.so with char16_t names,
// formats and texts (at most 1023 16-bit units a line); the files hold UTF-8.
#include "tracelog_api.h"

#include "export_guard.h"
#include "trace_format.h"
#include "trace_sink.h"
#include "utf16_text.h"

using tracelog::ChannelKey;
using tracelog::GuardExport;
using tracelog::TraceSink;

namespace {
// Counted in 16-bit units before the conversion. A unit takes up to three bytes in UTF-8, so a
// full line can reach 3069 bytes.
constexpr std::size_t kLongestLine = 1023;

// Reads the argument list, so a caller may pass the same list only once.
std::string FormatToUtf8(const char16_t* format, va_list arguments) {
  return tracelog::Utf16ToUtf8(tracelog::FormatWide(format, arguments, kLongestLine));
}
}  // namespace

// The name is cut to five 16-bit units before it becomes UTF-8, so a key with non-ASCII characters
// can be longer than five bytes.
TRACE_EXPORT int DebugOpen(const char16_t* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Open(ChannelKey(name)); });
}

TRACE_EXPORT int DebugClose(const char16_t* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Close(ChannelKey(name)); });
}

TRACE_EXPORT int TraceWrite(const char16_t* name, unsigned int flags, const char16_t* format,
                            va_list arguments) {
  return GuardExport([&] {
    if (name == nullptr || format == nullptr) return false;
    const std::string channel = ChannelKey(name);
    TraceSink& sink = TraceSink::Instance();
    // Formatting and conversion both wait for IsOpen, so a closed channel costs only the key and a
    // lookup.
    return sink.IsOpen(channel) && sink.WriteLine(channel, flags, FormatToUtf8(format, arguments));
  });
}

TRACE_EXPORT int DumpWrite(const char16_t* name, const void* data, unsigned int size,
                           const char16_t* format, va_list arguments) {
  return GuardExport([&] {
    if (name == nullptr || data == nullptr || format == nullptr) return false;
    const std::string channel = ChannelKey(name);
    TraceSink& sink = TraceSink::Instance();
    return sink.IsOpen(channel) &&
           sink.WriteDump(channel, data, size, FormatToUtf8(format, arguments));
  });
}
