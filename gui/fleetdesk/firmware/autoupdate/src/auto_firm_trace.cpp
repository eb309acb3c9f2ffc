/*
 * Formats trace lines and hands them to one replaceable sink under a mutex, so threads may trace
 * while the sink is exchanged. The mutex stays held during the sink's call: a sink must not trace
 * or replace itself, or it would deadlock.
 */
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace fleetdesk::autofirm {

namespace {

std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}

AutoFirmTraceSink& Sink() {
  static AutoFirmTraceSink sink;
  return sink;
}

}  // namespace

void SetAutoFirmTraceSink(AutoFirmTraceSink sink) {
  std::lock_guard<std::mutex> hold(SinkLock());
  Sink() = std::move(sink);
}

void AutoFirmTrace(uint32_t level, const char* format, ...) {
  std::lock_guard<std::mutex> hold(SinkLock());
  if (!Sink()) return;
  // The tag goes in front of the caller's arguments: "%s" of the format takes it.
  std::string with_tag;
  const std::string text(format);
  if (text.rfind("%s", 0) == 0) {
    with_tag = std::string(kTraceTag) + text.substr(2);
  } else {
    with_tag = text;
  }
  std::vector<char> line(32768);
  va_list args;
  va_start(args, format);
  // Longer text is cut at 32767 characters.
  std::vsnprintf(line.data(), line.size(), with_tag.c_str(), args);
  va_end(args);
  Sink()(level, std::string(line.data()));
}

}  // namespace fleetdesk::autofirm
