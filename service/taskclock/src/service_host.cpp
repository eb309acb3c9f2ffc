#include "service_host.h"

#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "common/program_start.h"
#include "common/user_folder.h"
#include "job_launcher.h"
#include "platform/folders.h"
#include "platform/service_manager.h"
#include "schedule_clock.h"
#include "scheduler.h"
#include "service_identity.h"
#include "service_reports.h"
#include "stop_signal.h"

namespace taskclock {
namespace {

// The start-pending wait hint: 3000 ms.
constexpr char kStartPendingHint[] = "EXTEND_TIMEOUT_USEC=3000000";

// The event log of the service: the journal, under the service's name. The last reported
// error code becomes the service's exit status.
class JournalReports final : public ServiceReports {
 public:
  void StartPending() override {
    Notify("STATUS=Starting (checkpoint " + std::to_string(++checkpoint_) + ")\n" +
           kStartPendingHint);
  }
  void Running() override {
    checkpoint_ = 0;
    Notify("READY=1\nSTATUS=Running");
  }
  void StopPending() { Notify("STOPPING=1\nSTATUS=Stopping"); }
  void Error(const std::string& text, int error_number) override {
    ReportEventLogError(text, error_number);
  }
  // ReportEventLogError: keeps the code and writes the two texts of the event; without a
  // journal they go to standard error.
  void ReportEventLogError(const std::string& text, int error_number) {
    exit_code_ = error_number;
    if (!WriteEvent(text, error_number)) {
      std::fprintf(stderr, "%s error: %d\n%s\n", kServiceName, error_number, text.c_str());
    }
  }
  // The event alone; false when there is no journal to take it.
  static bool WriteEvent(const std::string& text, int error_number) {
    const std::string head = std::string(kServiceName) + " error: " + std::to_string(error_number);
    return plat::WriteJournal(kServiceName, plat::kJournalError, head + "\n" + text);
  }
  int exit_code() const { return exit_code_.load(); }

 private:
  void Notify(const std::string& state) {
    if (!plat::NotifyServiceManager(state)) ReportEventLogError("SetServiceStatus", errno);
  }

  int checkpoint_ = 0;
  std::atomic<int> exit_code_{0};
};

// Debug mode: no status reports; each failure in one line on the console.
class ConsoleReports final : public ServiceReports {
 public:
  void Error(const std::string& text, int error_number) override {
    (void)error_number;
    common::TellFailure(kProgramName, text);
  }
};

// The control handler: a thread that takes SIGTERM, SIGINT and SIGHUP (blocked everywhere else),
// asks the loop to stop and tells whoever listens.
class ControlHandler {
 public:
  template <class OnStop>
  ControlHandler(StopSignal& stop, OnStop on_stop) {
    thread_ = std::thread([this, &stop, on_stop] {
      while (!done_.load()) {
        const timespec wait{0, 200 * 1000 * 1000};
        const int signal = sigtimedwait(&Signals(), nullptr, &wait);
        if (signal > 0 && !stop.IsSignalled()) {
          on_stop();
          stop.Signal();
        }
      }
    });
  }
  ~ControlHandler() {
    done_.store(true);
    thread_.join();
  }
  ControlHandler(const ControlHandler&) = delete;
  ControlHandler& operator=(const ControlHandler&) = delete;

  // Blocks the stop signals in the calling thread (and every thread it starts later).
  static void BlockStopSignals() { pthread_sigmask(SIG_BLOCK, &Signals(), nullptr); }

 private:
  static const sigset_t& Signals() {
    static const sigset_t set = [] {
      sigset_t s;
      sigemptyset(&s);
      sigaddset(&s, SIGTERM);
      sigaddset(&s, SIGINT);
      // A hang-up (the terminal of -debug closed, or a "reload" sent by hand) stops the
      // loop with its stop steps too; by default it would end the process without them.
      sigaddset(&s, SIGHUP);
      return s;
    }();
    return set;
  }

  std::atomic<bool> done_{false};
  std::thread thread_;
};

std::string OwnFolder() {
  const std::string path = plat::ExecutablePath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? plat::ProgramFolder() : path.substr(0, slash + 1);
}

// The loop with the clock of the settings, the user folder's schedule file and the jobs
// started from the program's own folder.
// 0 once the loop ran, -1 when it could not start.
int RunLoop(const StopSignal& stop, ServiceReports& reports) {
  std::unique_ptr<ScheduleClock> clock = ClockFromEnvironment();
  ProcessLauncher launcher(OwnFolder());
  Scheduler scheduler(UserScheduleFilePath(), *clock, launcher, reports);
  return RunSchedulerLoop(scheduler, *clock, stop, reports);
}

}  // namespace

int RunAsService() {
  JournalReports reports;
  if (!plat::StartedByServiceManager()) {
    // The journal keeps the event for the administrator who looks there later; the person
    // who started the program gets one line, and a code that is no success.
    JournalReports::WriteEvent("StartServiceCtrlDispatcher failed.", 0);
    common::TellFailure(kProgramName,
                        "not started by systemd, so the scheduler did not run (taskclock "
                        "-install installs the service, taskclock -debug runs it in the "
                        "foreground)");
    return kNotAService;
  }
  ControlHandler::BlockStopSignals();
  StopSignal stop;
  {
    ControlHandler handler(stop, [&reports] { reports.StopPending(); });
    reports.StartPending();
    RunLoop(stop, reports);
  }
  return reports.exit_code();
}

int RunDebugMode() {
  std::printf("Debugging %s.\n", kServiceDisplayName);
  std::fflush(stdout);
  ControlHandler::BlockStopSignals();
  StopSignal stop;
  ConsoleReports reports;
  ControlHandler handler(stop, [] {
    std::printf("Stopping %s.\n", kServiceDisplayName);
    std::fflush(stdout);
  });
  return RunLoop(stop, reports) == 0 ? 0 : kDebugNotRun;
}

}  // namespace taskclock
