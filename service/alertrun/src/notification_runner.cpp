/*
 * Turns a command line into one run of a notification job and that run's exit code. ReadOptions
 * parses the arguments and already reads the parameter file when it meets "-set", before a lock is
 * tried. RunNotificationRunner settles the version request and unusable input itself, then hands
 * over to RunWebJob or RunProductJob. Both take their lock first, then load a library, look up an
 * export by name and call it.
 */
#include "notification_runner.h"

#include <cstdio>

#include "alertcore/alertcore_api.h"
#include "common/locks.h"
#include "common/program_start.h"
#include "common/scoped_library.h"
#include "common/shared_names.h"
#include "parameter_file.h"
#include "platform/registry.h"

namespace alertrun {
namespace {

constexpr char kWebLibrary[] = "alertweb.dll";
constexpr char kWebRunLock[] = "ALERTRUN_EXE_MUTEX_FOR_WEB_PELORIN";
constexpr char kLanguageValue[] = "Language ID";

struct Options {
  bool version = false;
  bool web = false;
  bool set = false;
  bool usable = true;            // false: "-set" without a path, or a short parameter file
  std::string set_file;          // the parameter file of "-set", as looked for
  NotificationParamsRecord record{};
  std::vector<std::string> unknown;  // arguments that are no option (ignored)
};

// Goes from left to right, and a later mode replaces an earlier one: "-ovp -pro" ends with web
// false. It returns at "-ver" or at the first unusable "-set", so in "-pro -ver -set missing" the
// file is never touched.
Options ReadOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-ver") {
      o.version = true;
      return o;
    }
    if (a == "-pro") o.web = false;
    if (a == "-ovp") o.web = true;
    if (a != "-pro" && a != "-ovp" && a != "-set") o.unknown.push_back(a);
    if (a == "-set") {
      if (i + 1 >= args.size()) {
        o.usable = false;
        return o;
      }
      o.set = true;
      // The increment steps over the path, so the loop does not take it for an option.
      o.set_file = common::CommandLineFile(args[++i]);
      // Reading also deletes the file once it could be opened, so it is gone even when the run
      // later ends as busy.
      if (!ReadParameterFile(o.set_file, &o.record)) {
        o.usable = false;
        return o;
      }
    }
  }
  return o;
}

// The single-instance lock of a job, held for the run.
class RunLock {
 public:
  explicit RunLock(const char* name) {
    bool existed = false;
    // A mutex that cannot be created counts as busy, just like one that already existed; callers
    // cannot tell the two apart.
    busy_ = Create_GlobalMutex(&handle_, name, &existed) != 0 || existed;
  }
  ~RunLock() {
    // Goes by the handle and not by busy_, so a handle received for an already existing mutex is
    // given back too.
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  bool busy() const { return busy_; }

 private:
  LockHandle handle_ = nullptr;
  bool busy_ = false;
};

// Falls back to 1 when the value cannot be read.
uint32_t LanguageId() {
  uint32_t language = 0;
  if (plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, kLanguageValue, &language) !=
      plat::kRegOk)
    return 1;
  return language;
}

int RunProductJob(const Options& o) {
  // Each job has its own lock: a "-set" run may overlap a check, but not another "-set" run.
  RunLock lock(o.set ? names::kAlertrunSetLock : names::kAlertrunCheckLock);
  if (lock.busy()) return kExitBusy;
  ScopedLibrary alertcore(ALERTCORE_LIBRARY);
  if (!alertcore.Loaded()) return kExitFailed;
  // Needed although LanguageId has a fallback: without this test a missing product key would pass
  // as language 1 and the job would run.
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) return kExitFailed;
  const int32_t language = static_cast<int32_t>(LanguageId());
  // A missing export is a failed run, as a missing library is.
  if (o.set) {
    auto set = alertcore.Get<PFN_Set_NotificationParams>("Set_NotificationParams");
    if (set == nullptr) return kExitFailed;
    // The arrays are passed as raw bytes. The address of waitMinutes is computed from the start of
    // the record, so no int32_t pointer to it is formed.
    const NotificationParamsRecord& r = o.record;
    set(r.adminIndex, r.name, r.mailAddress, reinterpret_cast<const char*>(r.notify),
        reinterpret_cast<const char*>(&r) + offsetof(NotificationParamsRecord, waitMinutes),
        reinterpret_cast<const char*>(r.sendOnce), static_cast<char>(r.notificationUrl),
        static_cast<char>(r.restorationMail), static_cast<char>(r.noSleepRestoration),
        static_cast<int32_t>(r.filterNumber), static_cast<char>(r.deleteDeviceNotification),
        static_cast<char>(r.ignoreErrorsFlag), r.ignoredErrors);
    return kExitDone;
  }
  auto check = alertcore.Get<PFN_Check_NotificationStatusMultiLanguage>(
      "Check_NotificationStatusMultiLanguage");
  if (check == nullptr) return kExitFailed;
  check(language);
  return kExitDone;
}

int RunWebJob() {
  RunLock lock(kWebRunLock);
  // Unlike the product job, which returns 100, an active web run is reported as done.
  if (lock.busy()) return kExitDone;
  ScopedLibrary alertweb(kWebLibrary);
  if (!alertweb.Loaded()) return kExitFailed;
  auto check = alertweb.Get<PFN_Check_NotificationStatus>("Check_NotificationStatus");
  if (check == nullptr) return kExitFailed;
  check();
  return kExitDone;
}

}  // namespace

int RunNotificationRunner(const std::vector<std::string>& args) {
  const Options options = ReadOptions(args);
  if (options.version) {
    std::fputs(kVersionText, stdout);
    return kExitDone;
  }
  // Unknown arguments are reported, but they do not stop the run.
  for (const std::string& argument : options.unknown) {
    common::TellUnknownOption("alertrun", argument);
  }
  if (!options.usable) {
    // A lone "-set" at the end leaves set_file empty, which selects the first text; otherwise the
    // text names the file.
    common::TellFailure("alertrun", options.set_file.empty()
                                        ? std::string("-set without a parameter file")
                                        : "the parameter file " + options.set_file +
                                              " cannot be opened or holds fewer than 869 bytes");
    return kExitFailed;
  }
  const int code = options.web ? RunWebJob() : RunProductJob(options);
  // A run that finds its job active (100) is no failure: that run does what was asked.
  if (code == kExitFailed) {
    common::TellFailure("alertrun", std::string(options.web ? kWebLibrary : ALERTCORE_LIBRARY) +
                                        " or one of its exports cannot be loaded, or the product "
                                        "key is missing");
  }
  return code;
}

}  // namespace alertrun
