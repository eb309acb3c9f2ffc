// The trace files of one trace library: channels by name, each with an open count and the
// file its lines go to. Tracing is on for a channel when the environment variable
// PELORIN_TRACE_DIR names a folder (created when missing) at the moment the channel is
// opened; the channel "ABCDE" then writes to "<folder>/ABCDE.log". Thread-safe; every
// record goes to the file in one append, so lines of threads and processes never mix.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tracelog {

inline constexpr char kTraceFolderVariable[] = "PELORIN_TRACE_DIR";
// A channel is known by this many leading characters of its name.
inline constexpr std::size_t kChannelNameLength = 5;
// Bytes of a dump written at most.
inline constexpr std::size_t kLargestDump = 64 * 1024;

// The channel key of a caller's name: its first five characters (16-bit ones as UTF-8).
std::string ChannelKey(const char* name);
std::string ChannelKey(const char16_t* name);

class TraceSink {
 public:
  // The one sink of this library; it outlives every caller (it is never destroyed).
  static TraceSink& Instance();

  // Closes every channel (the library's end); later calls find no open channel.
  void CloseAll();

  // true when the channel is open afterwards (a further open of an open channel counts up).
  bool Open(const std::string& channel);
  // true when the channel was open; its file closes when the count reaches 0.
  bool Close(const std::string& channel);
  // Whether the channel is open now; lets callers skip formatting for closed channels.
  bool IsOpen(const std::string& channel);
  // true when the record was written to the open channel's file.
  bool WriteLine(const std::string& channel, unsigned int flags, std::string_view text);
  bool WriteDump(const std::string& channel, const void* data, std::size_t size,
                 std::string_view caption);

 private:
  struct Channel {
    int openCount = 0;
    int descriptor = -1;
  };

  TraceSink() = default;
  bool Append(const std::string& channel, const std::string& record);

  std::mutex mutex_;
  std::map<std::string, Channel> channels_;
};

}  // namespace tracelog
