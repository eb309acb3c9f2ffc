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

// The mail test's command file holds the mail settings (with the mail server's credentials);
// nobody reads it after the run, so it goes on every way out, a command line that cannot
// run included.
class MailCommandFile {
 public:
  explicit MailCommandFile(const std::vector<std::string>& args) : name_(MailCommandFileOf(args)) {}
  ~MailCommandFile() {
    if (!name_.empty()) Get_UserFolder().Remove(name_.c_str());
  }
  MailCommandFile(const MailCommandFile&) = delete;
  MailCommandFile& operator=(const MailCommandFile&) = delete;

 private:
  std::string name_;
};

}  // namespace

int RunProbewait(const std::vector<std::string>& args) {
  const MailCommandFile command_file(args);
  const ProbeOptions options = ParseProbeArguments(args);
  if (options.showVersion) {
    std::fputs(kProbewaitVersion, stdout);
    std::fflush(stdout);
    return 0;
  }
  if (!options.valid) return kExitBadCommandLine;
  return RunTest(options);
}

}  // namespace probewait
