/*
 * Builds each trace or dump record as one complete string, line end included, so that the sink can
 * append it in one piece. Both kinds start with the same stamp; a trace record then adds the
 * caller's text, a dump record the caption, the byte count and the hex lines. Nothing is kept
 * between calls.
 */
#include "trace_record.h"

#include "trace_sink.h"

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace tracelog {
namespace {

constexpr unsigned int kErrorFlag = 0x40000;
constexpr unsigned int kTraceFlag = 0x80000;
constexpr std::size_t kDumpColumns = 16;

// Milliseconds are cut, not rounded: 789999999 ns gives 789. The level goes in as passed, so any
// blank after it is up to the caller.
std::string Stamp(std::string_view level) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03ld [%ld:%ld] ",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, now.tv_nsec / 1000000, static_cast<long>(getpid()),
                static_cast<long>(gettid()));
  return std::string(text).append(level);
}

// The error flag wins when both are set; with neither, 0x10 gives "0x00000010".
std::string LevelName(unsigned int flags) {
  if (flags & kErrorFlag) return "ERROR";
  if (flags & kTraceFlag) return "TRACE";
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", flags);
  return text;
}

std::string_view WithoutLineEnds(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

void AppendDumpLine(std::string& record, const unsigned char* bytes, std::size_t offset,
                    std::size_t count) {
  char field[32];  // room for the widest offset
  std::snprintf(field, sizeof field, "    %04zx ", offset);
  record += field;
  for (std::size_t i = 0; i < kDumpColumns; ++i) {
    if (i < count) {
      std::snprintf(field, sizeof field, " %02x", bytes[offset + i]);
      record += field;
    } else {
      // Three blanks replace each missing byte of a short last line, which keeps the text column
      // aligned.
      record += "   ";
    }
  }
  record += "  |";
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char c = bytes[offset + i];
    record += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
  }
  record += "|\n";
}

}  // namespace

std::string MakeTraceRecord(unsigned int flags, std::string_view text) {
  std::string record = Stamp(LevelName(flags));
  record += ' ';
  record.append(WithoutLineEnds(text));
  record += '\n';
  return record;
}

std::string MakeDumpRecord(const unsigned char* bytes, std::size_t size, std::string_view caption) {
  std::string record = Stamp("DUMP ");
  record.append(WithoutLineEnds(caption));
  // The cap keeps the highest offset at 0xFFF0, within the four hex digits. Size 0 gives the
  // heading alone; 20 bytes give lines of 16 and 4.
  const std::size_t shown = size < kLargestDump ? size : kLargestDump;
  char count[64];
  if (shown < size) {
    std::snprintf(count, sizeof count, " (first %zu of %zu bytes)\n", shown, size);
  } else {
    std::snprintf(count, sizeof count, " (%zu bytes)\n", size);
  }
  record += count;
  for (std::size_t offset = 0; offset < shown; offset += kDumpColumns) {
    const std::size_t left = shown - offset;
    AppendDumpLine(record, bytes, offset, left < kDumpColumns ? left : kDumpColumns);
  }
  return record;
}

}  // namespace tracelog
