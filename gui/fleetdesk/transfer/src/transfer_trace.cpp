/*
 * Passes formatted trace lines to one process-wide sink and drops them while none is set. One lock
 * covers both replacing and calling the sink, so a sink that traces through here would block on
 * itself.
 */
#include "fleetdesk/transfer/transfer_trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace fleetdesk {

namespace {

std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}

TransferTraceSink& Sink() {
  static TransferTraceSink sink;
  return sink;
}

}  // namespace

void SetTransferTraceSink(TransferTraceSink sink) {
  std::lock_guard<std::mutex> hold(SinkLock());
  Sink() = std::move(sink);
}

void TransferTrace(uint32_t level, const char* format, ...) {
  std::lock_guard<std::mutex> hold(SinkLock());
  if (!Sink()) return;
  // vsnprintf cuts longer text at 32767 characters and still ends it with a zero byte.
  std::vector<char> line(32768);
  va_list args;
  va_start(args, format);
  std::vsnprintf(line.data(), line.size(), format, args);
  va_end(args);
  Sink()(level, std::string(line.data()));
}

std::string EscapePercent(const std::string& text, int* count) {
  std::string out;
  *count = 0;
  for (char c : text) {
    if (c == '%') {
      out += "_ESCAPE_PERCENT_";
      ++*count;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace fleetdesk
