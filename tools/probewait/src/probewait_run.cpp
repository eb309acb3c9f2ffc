#include "probewait_run.h"

#include <cstdio>

#include "common/user_folder.h"
#include "mail_test.h"
#include "probe_context.h"
#include "probe_options.h"
#include "wireless_search.h"

namespace probewait {
namespace {

int RunTest(const ProbeOptions& options) {
  ProbeContext context;
  const int bound = context.Bind();
  if (bound != kExitDone) return bound;
  const int loaded = context.LoadDevice(options.deviceId);
  if (loaded != kExitDone) return loaded;
  return options.test == Test::kMailTest ? RunMailTest(context, options)
                                         : RunWirelessSearch(context, options);
}

}  // namespace

int RunProbewait(const std::vector<std::string>& args) {
  const ProbeOptions options = ParseProbeArguments(args);
  if (options.showVersion) {
    std::fputs(kProbewaitVersion, stdout);
    std::fflush(stdout);
    return 0;
  }
  if (!options.valid) return kExitBadCommandLine;
  const int result = RunTest(options);
  // The mail test's command file holds the mail settings (with the mail server's
  // credentials); nobody reads it after the test, so it goes whatever the outcome.
  if (options.test == Test::kMailTest && !options.input.empty()) {
    Get_UserFolder().Remove(options.input.c_str());
  }
  return result;
}

}  // namespace probewait
