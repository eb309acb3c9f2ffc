/*
 * Turns the argument list into an exit code. The arguments are parsed once, then one ProbeContext
 * is bound, loaded with the device and handed to either the mail test or the wireless search. The
 * first step that does not return kExitDone ends the run, and its code travels back unchanged
 * through Finished, which adds a line for the user. The guard for the mail command file is built
 * before parsing and so outlives all of this.
 */
#include "probewait_run.h"

#include <cstdio>

#include "common/program_start.h"
#include "common/user_folder.h"
#include "mail_test.h"
#include "probe_context.h"
#include "probe_options.h"
#include "wireless_search.h"

namespace probewait {
namespace {

// Bind has to come before LoadDevice, and both before a test, because the tests work on the
// context these two calls prepare.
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
    // An empty name means that there is no file to remove.
    if (!name_.empty()) Get_UserFolder().Remove(name_.c_str());
  }
  // A copy would hold the same name and remove the file a second time, perhaps while the first
  // holder still needs it.
  MailCommandFile(const MailCommandFile&) = delete;
  MailCommandFile& operator=(const MailCommandFile&) = delete;

 private:
  std::string name_;
};

// What failed, in the one line a failed run writes on standard error.
std::string FailureText(int code, const ProbeOptions& options) {
  // A command line can fail before it yields a device id, so the text must also read well without
  // one.
  const std::string device = options.deviceId.empty() ? std::string("the device")
                                                      : "the device " + options.deviceId;
  switch (code) {
    case kExitNoAnswer:
      return device + " answered on no access mode";
    case kExitBadCommandLine:
      return "unusable command line (a -d|DeviceId, -tid, -rid, exactly one of -mailtest or "
             "-wireless_search not last, -out; see --help)";
    case kExitLibraryMissing:
      return "a library or entry point is missing, the SNMP start failed, or an item is unknown "
             "to the catalog";
    case kExitNotListed:
      return device + " is not in the device list";
    case kExitFileOpen:
      // Only the mail test has a command file. For the wireless search options.input holds column
      // ids such as "465|468", which must not be shown as a path.
      if (options.test != Test::kMailTest)
        return "the output file " + common::UserFolderPathOf(options.output) + " cannot be opened";
      return "the output file " + common::UserFolderPathOf(options.output) +
             " or the command file " + common::UserFolderPathOf(options.input) +
             " cannot be opened";
    case kExitTimedOut:
      return "no outcome from " + device + " within " + std::to_string(options.timeoutSeconds) +
             " s";
    case kExitTestRunning:
      return "the mail test's result item of " + device + " was not idle before the test";
    case kExitSearchRefused:
      return "the interface of " + device + " refuses the wireless search";
    default:
      return "the test with " + device + " failed (code " + std::to_string(code) + ")";
  }
}

// Passes the code through, so that a caller can report and return in one expression; kExitDone
// writes nothing.
int Finished(int code, const ProbeOptions& options) {
  if (code != kExitDone) common::TellFailure("probewait", FailureText(code, options));
  return code;
}

}  // namespace

int RunProbewait(const std::vector<std::string>& args) {
  // Built from the raw arguments and declared first, so its destructor runs on each return below,
  // after the failure line has been written.
  const MailCommandFile command_file(args);
  const ProbeOptions options = ParseProbeArguments(args);
  // The version request is answered before validity is checked, so "-mailtest -ver" gives 0
  // although "-mailtest" alone is a bad command line.
  if (options.showVersion) {
    std::fputs(kProbewaitVersion, stdout);
    std::fflush(stdout);
    return 0;
  }
  // Unknown options are only reported here; whether the run goes on depends on options.valid
  // alone.
  for (const std::string& argument : options.unknown) {
    common::TellUnknownOption("probewait", argument);
  }
  if (!options.valid) return Finished(kExitBadCommandLine, options);
  return Finished(RunTest(options), options);
}

}  // namespace probewait
