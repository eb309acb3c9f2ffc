// Run monitors for the web edition: progress and cancel of the discovery and the status
// check through their progress files.
#include "common/export_guard.h"
#include "common/number_text.h"
#include "opsbridge/opsbridge_api.h"
#include "run_monitor.h"

using opsbridge::ProgressLines;

namespace {

// Stored in both outputs when the method line is a word beginning with 'a', in place of a real
// count.
constexpr int32_t kAllMethods = 255;

// SplitProgress takes a plain function from text to int64_t; these two wrap the parsers in that
// form.
int64_t ReadNumber6(const char* text) { return Parse_Number6(text); }
int64_t ReadNumber11(const char* text) { return Parse_Number11(text); }

// Lets callers pass null for an output they do not want.
void Set(int32_t* out, int32_t value) {
  if (out != nullptr) *out = value;
}

// The method line: "X/Y", or a word; a word beginning with 'a' ("all") stands for every
// method.
void ReadMethodLine(const ProgressLines& progress, int32_t* second, int32_t* first) {
  // The outputs come second number first, matching the exports' order of total before done: "3/8"
  // puts 8 in method_total and 3 in method_done.
  const std::string* line = progress.ValueOf(opsbridge::kDiscoveredMethodTag);
  // Without the tag, or without a line after it, the outputs keep the 0 the export gave them.
  if (line == nullptr) return;
  if (opsbridge::SplitProgress(*line, ReadNumber6, first, second)) return;
  // Reached only for a line without a slash: "all" gives 255 and 255, another word or an empty
  // line gives -1 and -1.
  const int32_t value = (!line->empty() && (*line)[0] == 'a') ? kAllMethods : -1;
  Set(first, value);
  Set(second, value);
}

// Same order of outputs as the method line, but a text without a slash has no special words: both
// become -1.
void ReadCountLine(const ProgressLines& progress, const char* tag, int32_t* second,
                   int32_t* first) {
  const std::string* line = progress.ValueOf(tag);
  if (line == nullptr) return;
  if (opsbridge::SplitProgress(*line, ReadNumber11, first, second)) return;
  Set(first, -1);
  Set(second, -1);
}

}  // namespace

OPSBRIDGE_API int32_t Check_DiscoverProcess(int32_t* cancel_requested, int32_t* not_running) {
  return common::GuardExport(-1, [&]() -> int32_t {
    return opsbridge::CheckRun(opsbridge::kDiscoveryJob, cancel_requested, not_running);
  });
}

OPSBRIDGE_API int32_t Check_PollstatProcess(int32_t* cancel_requested, int32_t* not_running) {
  return common::GuardExport(-1, [&]() -> int32_t {
    return opsbridge::CheckRun(opsbridge::kStatusCheckJob, cancel_requested, not_running);
  });
}

OPSBRIDGE_API int32_t Get_DiscoverProcess(int32_t* method_total, int32_t* method_done,
                                          int32_t* unicast_total, int32_t* unicast_done,
                                          int32_t* not_running) {
  return common::GuardExport(-1, [&]() -> int32_t {
    // The defaults describe "no run", so a ReadRun result of 0 can return at once without touching
    // them.
    Set(method_total, 0);
    Set(method_done, 0);
    Set(unicast_total, 0);
    Set(unicast_done, 0);
    Set(not_running, 1);
    ProgressLines progress;
    const int32_t read = opsbridge::ReadRun(opsbridge::kDiscoveryJob, &progress);
    if (read <= 0) {
      // A negative result means that a job seems to run but its file could not be read:
      // not_running is corrected to 0 while the counts stay 0.
      if (read < 0) Set(not_running, 0);
      return read;
    }
    Set(not_running, 0);
    ReadMethodLine(progress, method_total, method_done);
    ReadCountLine(progress, opsbridge::kIpUnicastTag, unicast_total, unicast_done);
    return 0;
  });
}

OPSBRIDGE_API int32_t Get_PollstatProcess(int32_t* devices_total, int32_t* devices_done,
                                          int32_t* not_running) {
  return common::GuardExport(-1, [&]() -> int32_t {
    Set(devices_total, 0);
    Set(devices_done, 0);
    // As in Get_DiscoverProcess, 1 stands until ReadRun reports something other than 0.
    Set(not_running, 1);
    ProgressLines progress;
    const int32_t read = opsbridge::ReadRun(opsbridge::kStatusCheckJob, &progress);
    if (read <= 0) {
      if (read < 0) Set(not_running, 0);
      return read;
    }
    Set(not_running, 0);
    ReadCountLine(progress, opsbridge::kPollstatDeviceTag, devices_total, devices_done);
    return 0;
  });
}

// StopRun reports nothing, so the 0 does not tell whether a job was running or whether the request
// was written.
OPSBRIDGE_API int32_t Stop_Discovery() {
  return common::GuardExport(0, [&]() -> int32_t {
    opsbridge::StopRun(opsbridge::kDiscoveryJob);
    return 0;
  });
}

OPSBRIDGE_API int32_t Stop_StatusCheck() {
  return common::GuardExport(0, [&]() -> int32_t {
    opsbridge::StopRun(opsbridge::kStatusCheckJob);
    return 0;
  });
}
