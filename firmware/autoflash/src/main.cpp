// autoflash: one HTTP request for the console, in a process of its own. Its one argument is
// the request file (or "-ver"); its result is the exit code, or, when that cannot hold it
// (an HTTP status), the result file beside the request file.
#include <cstdio>
#include <cstring>
#include <string>

#include "debugtrace/qm_dbg_out.h"
#include "download_run.h"
#include "exit_codes.h"
#include "platform/program_result.h"
#include "common/program_start.h"
#include "program_usage.h"

namespace {

constexpr char kVersion[] = "1.01";
constexpr char kTraceModule[] = "RED3";
constexpr size_t kLongestArgument = 254;

// What failed, for the one line a failed request writes on standard error; empty for
// httpkit's results, which the caller reads and tells ("DLL error" is said where it happens).
std::string FailureText(int32_t result, const std::string& request) {
  switch (result) {
    case autoflash::kNoArgument:
      return "no request file given";
    case autoflash::kRequestFileUnreadable:
      return "the request file " + request + " cannot be opened";
    case autoflash::kHttpFunctionMissing:
      return "httpkit lacks GetHttpDataWithAuthEx or GetHttpDataSizeWithAuthEx";
    case autoflash::kUnknownCommand:
      return "unknown command in line 1 of " + request;
    case autoflash::kNoFolderInLocalPath:
      return "the local path of " + request + " holds no folder";
    case autoflash::kSizeFileUnwritable:
      return "the result file of " + request + " cannot be written";
    default:
      return "";
  }
}

int32_t Finished(int32_t result, const std::string& request) {
  const std::string failure = FailureText(result, request);
  if (!failure.empty()) common::TellFailure("autoflash", failure);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  if (argc < 2) return Finished(autoflash::kNoArgument, "");
  const std::string given = std::string(argv[1]).substr(0, kLongestArgument);
  if (given == "-ver") {
    std::fputs(kVersion, stdout);
    return 0;
  }
  const std::string argument = common::CommandLineFile(given);
  DbgOutA_Open(kTraceModule);
  const int32_t result = Finished(autoflash::RunDownloadRequest(argument), argument);
  DbgOutA_Close();
  return plat::ExitCodeForResult(argument, result);
}
