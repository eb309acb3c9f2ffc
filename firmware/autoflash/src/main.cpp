// autoflash: one HTTP request for the console, in a process of its own. Its one argument is
// the request file (or "-ver"); its result is the exit code, or, when that cannot hold it
// (an HTTP status), the result file beside the request file.
#include <cstdio>
#include <cstring>
#include <string>

#include "debugtrace/qm_dbg_out.h"
#include "download_run.h"
#include "exit_codes.h"
#include "platform/folders.h"
#include "platform/program_result.h"

namespace {

constexpr char kVersion[] = "1.01";
constexpr char kTraceModule[] = "RED3";
constexpr size_t kLongestArgument = 254;

}  // namespace

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  if (argc < 2) return autoflash::kNoArgument;
  const std::string argument = std::string(argv[1]).substr(0, kLongestArgument);
  if (argument == "-ver") {
    std::fputs(kVersion, stdout);
    return 0;
  }
  DbgOutA_Open(kTraceModule);
  const int32_t result = autoflash::RunDownloadRequest(argument);
  DbgOutA_Close();
  return plat::ExitCodeForResult(argument, result);
}
