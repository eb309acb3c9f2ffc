/*
 * Starts a test by writing its trigger item, then polls its result item until the value no longer
 * means "running". Writes go through context.writeModes and reads through context.readModes,
 * moving to the next mode when one gives no answer. Time is counted from the waits and an assumed
 * cost per unanswered read, not taken from a clock.
 */
#include "wait_for_outcome.h"

#include <chrono>
#include <thread>

#include "probe_requests.h"

namespace probewait {
namespace {

bool IsMailTest(const ProbeOptions& options) { return options.test == Test::kMailTest; }

// Tries the modes in order until one write succeeds. Results -1 and 2 move on to the next mode,
// and any other error ends the attempt. The search ignores mail_value and writes the text "1:".
int WriteTrigger(ProbeContext& context, const ProbeOptions& options, const std::string& oid,
                 int32_t mail_value) {
  for (int32_t mode : context.writeModes) {
    const int result = IsMailTest(options) ? WriteInteger(context, mode, oid, mail_value)
                                           : WriteText(context, mode, oid, "1:");
    if (result == 0) return kExitDone;
    if (result != -1 && result != 2) return kExitFailure;
  }
  return kExitNoAnswer;
}

// The mail test runs while its result is 0 or 1, the search while it is -1.
bool StillRunning(const ProbeOptions& options, int32_t value) {
  // For example, 80 ends a mail test, while 3 ends a search, and so does 0.
  return IsMailTest(options) ? value == 0 || value == 1 : value == -1;
}

// A mail test left waiting is cancelled on the device.
int CancelMailTest(ProbeContext& context, const std::string& trigger_oid) {
  for (int32_t mode : context.writeModes) {
    const int result = WriteInteger(context, mode, trigger_oid, 2);
    if (result == 0) break;
    // Unlike in WriteTrigger, only -1 leads to the next mode here. If no mode answers, the result
    // is still kExitTimedOut.
    if (result != -1) return kExitFailure;
  }
  return kExitTimedOut;
}

}  // namespace

int WaitForOutcome(ProbeContext& context, const ProbeOptions& options, int32_t* outcome) {
  paramtool::ItemInfo trigger, result;
  // Both items are looked up before anything is written, so an unknown result item cannot leave a
  // started test behind.
  if (!LookUpNicItem(context, options.triggerId, &trigger) ||
      !LookUpNicItem(context, options.resultId, &result)) {
    return kExitLibraryMissing;
  }
  paramtool::FetchCommunityNames(&context.communities);
  const int started = WriteTrigger(context, options, trigger.oid, 1);
  if (started != kExitDone) return started;

  const int64_t limit_ms = static_cast<int64_t>(options.timeoutSeconds) * 1000;
  // With an SNMP timeout of 5 s, each unanswered read is charged (5 + 3) * 1000 = 8000 ms.
  const int64_t no_answer_ms = (static_cast<int64_t>(context.snmpTimeoutSeconds) + 3) * 1000;
  int64_t elapsed_ms = 0;
  while (elapsed_ms < limit_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(options.waitIntervalMs));
    for (size_t at = 0; at < context.readModes.size();) {
      OidMessEntry answer;
      const int read = ReadEntry(context, context.readModes[at], result.oid, &answer);
      if (read == 0) {
        *outcome = answer.number;
        if (!StillRunning(options, answer.number)) return kExitDone;
        // Still running: this leaves only the loop over the modes, and the next read follows after
        // another interval.
        break;
      }
      if (read != -1) return kExitFailure;
      elapsed_ms += no_answer_ms;
      // The mail test drops a silent mode for good; erasing moves the next mode to the same index,
      // so at stays. The search keeps its modes, which ReadRow needs afterwards.
      if (IsMailTest(options)) {
        context.readModes.erase(context.readModes.begin() + static_cast<long>(at));
      } else {
        ++at;
      }
    }
    elapsed_ms += options.waitIntervalMs;
  }
  return IsMailTest(options) ? CancelMailTest(context, trigger.oid) : kExitTimedOut;
}

}  // namespace probewait
