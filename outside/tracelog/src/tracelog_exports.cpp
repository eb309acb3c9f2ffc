// tracelog.so, the new-style trace library: the callers format their texts themselves and
// hand over finished lines, 8-bit (A) or 16-bit (W).
#include "tracelog_api.h"

#include "export_guard.h"
#include "trace_sink.h"
#include "utf16_text.h"

#include <cstring>

using tracelog::ChannelKey;
using tracelog::GuardExport;
using tracelog::TraceSink;

// The null test must come first, since ChannelKey reads the name. Keys stop at five characters, so
// "ABCDEF" and "ABCDE" share one channel.
TRACE_EXPORT int OpenA(const char* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Open(ChannelKey(name)); });
}

// Takes back one open: after two opens the file stays open until the second close.
TRACE_EXPORT int CloseA(const char* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Close(ChannelKey(name)); });
}

// The text goes on without conversion; a closed channel is turned down in Append, once the record
// is built.
TRACE_EXPORT int TraceWriteA(const char* name, unsigned int flags, const char* text) {
  return GuardExport([&] {
    return name != nullptr && text != nullptr &&
           TraceSink::Instance().WriteLine(ChannelKey(name), flags, text);
  });
}

// The data must hold size bytes, of which no more than kLargestDump are read.
TRACE_EXPORT int DumpWriteA(const char* name, const void* data, unsigned int size,
                            const char* caption) {
  return GuardExport([&] {
    return name != nullptr && data != nullptr && caption != nullptr &&
           TraceSink::Instance().WriteDump(ChannelKey(name), data, size, caption);
  });
}

// The key becomes UTF-8, so an ASCII name shares its channel and open count with OpenA.
TRACE_EXPORT int OpenW(const char16_t* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Open(ChannelKey(name)); });
}

TRACE_EXPORT int CloseW(const char16_t* name) {
  return GuardExport([&] { return name != nullptr && TraceSink::Instance().Close(ChannelKey(name)); });
}

TRACE_EXPORT int TraceWriteW(const char16_t* name, unsigned int flags, const char16_t* text) {
  return GuardExport([&] {
    if (name == nullptr || text == nullptr) return false;
    const std::string channel = ChannelKey(name);
    TraceSink& sink = TraceSink::Instance();
    // Asking first spares a closed channel the conversion. The lock is released in between, so
    // WriteLine looks the channel up again and fails if another thread has closed it.
    return sink.IsOpen(channel) &&
           sink.WriteLine(channel, flags, tracelog::Utf16ToUtf8(text));
  });
}

TRACE_EXPORT int DumpWriteW(const char16_t* name, const void* data, unsigned int size,
                            const char16_t* caption) {
  return GuardExport([&] {
    if (name == nullptr || data == nullptr || caption == nullptr) return false;
    const std::string channel = ChannelKey(name);
    TraceSink& sink = TraceSink::Instance();
    return sink.IsOpen(channel) &&
           sink.WriteDump(channel, data, size, tracelog::Utf16ToUtf8(caption));
  });
}
