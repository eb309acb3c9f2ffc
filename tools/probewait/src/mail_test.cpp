#include "mail_test.h"

#include <cstdio>
#include <cstdlib>

#include "common/user_folder.h"
#include "output_file.h"
#include "parameter_file.h"
#include "platform/process.h"
#include "probe_requests.h"
#include "wait_for_outcome.h"

namespace probewait {
namespace {

// Early failures are the outcome the configurator reads; an output file that cannot be
// written turns every code into -6.
int Report(const ProbeOptions& options, int code) {
  return WriteMailOutcome(options.output, options.resultId, code) ? code : kExitFileOpen;
}

// The result item must read 0 before a test: anything else means a test is running.
int CheckIdle(ProbeContext& context, const std::string& result_oid) {
  for (size_t at = 0; at < context.readModes.size();) {
    OidMessEntry answer;
    const int read = ReadEntry(context, context.readModes[at], result_oid, &answer);
    if (read == 0) return answer.number == 0 ? kExitDone : kExitTestRunning;
    if (read > 0) return kExitFailure;
    context.readModes.erase(context.readModes.begin() + static_cast<long>(at));
  }
  return kExitNoAnswer;
}

// Marks the test as requested; a device that does not take the mark is tested all the same.
int MarkRequested(ProbeContext& context, const std::string& result_oid) {
  for (int32_t mode : context.writeModes) {
    const int result = WriteInteger(context, mode, result_oid, 1);
    if (result == 0) return kExitDone;
    if (result != -1 && result != 2) return kExitFailure;
  }
  return kExitDone;
}

int SendMailSettings(const ProbeContext& context, const ProbeOptions& options) {
  plat::ProcessHandle process;
  if (plat::StartProcess(ParamtoolArguments(context, options), &process, true) != 0) {
    return kExitFailure;
  }
  int exit_code = 0;
  if (plat::WaitProcess(&process, -1, &exit_code) != 0) return kExitFailure;
  if (exit_code == -1) return kExitNoAnswer;
  if (exit_code <= -2 && exit_code >= -999) return kExitFailure;
  if (exit_code < -999) return kExitFailure;  // killed by a signal
  return SendResultOfCommandFile(options.input);
}

// Sets the result item back to 0 (idle) over the write list: kExitDone when a mode took it or
// none answered, kExitFailure on another result.
int SetResultIdle(ProbeContext& context, const std::string& result_oid) {
  for (int32_t mode : context.writeModes) {
    const int written = WriteInteger(context, mode, result_oid, 0);
    if (written == 0) break;
    if (written != -1 && written != 2) return kExitFailure;
  }
  return kExitDone;
}

// Sets the result item back to 0; the outcome line is written unless that fails oddly.
int ResetResult(ProbeContext& context, const ProbeOptions& options, int32_t outcome) {
  paramtool::ItemInfo result;
  if (!LookUpNicItem(context, options.resultId, &result)) return Report(options, kExitLibraryMissing);
  paramtool::FetchCommunityNames(&context.communities);
  if (SetResultIdle(context, result.oid) != kExitDone) return Report(options, kExitFailure);
  return WriteMailOutcome(options.output, options.resultId, outcome) ? kExitDone : kExitFileOpen;
}

// A test that failed or timed out after it was marked as requested leaves the device idle
// again: otherwise the result item would stay set and refuse every later test (-8).
int Abandon(ProbeContext& context, const std::string& result_oid, int code) {
  paramtool::FetchCommunityNames(&context.communities);
  SetResultIdle(context, result_oid);
  return code;
}

}  // namespace

std::vector<std::string> ParamtoolArguments(const ProbeContext& context,
                                            const ProbeOptions& options) {
  std::vector<std::string> args = {"paramtool.exe", "-s", "-f", options.input, "-ncn",
                                   "-i", context.ipv4};
  if (!context.ipx.empty()) {
    args.push_back("-ix");
    args.push_back(context.ipx);
  }
  args.insert(args.end(), {"-m", std::to_string(context.record.deviceKind), "-l",
                           std::to_string(options.charset)});
  if (options.professional) args.push_back("-pro");
  args.insert(args.end(), {"-id", options.deviceId});
  return args;
}

int SendResultOfCommandFile(const std::string& name) {
  FILE* file = Get_UserFolder().Open(name.c_str(), "r");
  if (file == nullptr) return kExitFileOpen;
  bool no_answer = false, error = false;
  for (const std::string& line : paramtool::ReadTextLines(file, 8192)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const int code = std::atoi(line.c_str() + comma + 1);
    if (code == -1) no_answer = true;
    else if (code != 0) error = true;
  }
  std::fclose(file);
  if (no_answer) return kExitNoAnswer;
  return error ? kExitFailure : kExitDone;
}

int RunMailTest(ProbeContext& context, const ProbeOptions& options) {
  paramtool::ItemInfo result;
  if (!LookUpNicItem(context, options.resultId, &result)) return Report(options, kExitLibraryMissing);
  paramtool::FetchCommunityNames(&context.communities);
  const int idle = CheckIdle(context, result.oid);
  if (idle != kExitDone) return Report(options, idle);
  if (MarkRequested(context, result.oid) != kExitDone ||
      context.record.deviceKind == 2) {
    return Abandon(context, result.oid, kExitFailure);
  }
  const int sent = SendMailSettings(context, options);
  if (sent != kExitDone) return Abandon(context, result.oid, Report(options, sent));
  int32_t outcome = 0;
  const int waited = WaitForOutcome(context, options, &outcome);
  if (waited != kExitDone) return Abandon(context, result.oid, waited);
  return ResetResult(context, options, outcome);
}

}  // namespace probewait
