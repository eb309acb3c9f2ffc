// How the schedule loop runs: as the service "PLN_Scheduler" under systemd, or in the
// foreground for debugging and containers.
#pragma once

namespace taskclock {

// The ends of a run of the loop that did not run (beside the codes of "-install" and
// "-remove", service_install.h).
enum RunResult : int {
  kDebugNotRun = 6,      // "-debug": the loop did not start (another scheduler runs for the
                         // installation, the timer lock stays busy, a start step failed)
  kNotAService = 7,      // started neither by systemd nor with an option: nothing ran
};

// The start without an option: hands the process to the service manager. Started by
// systemd, the loop runs until the stop control (SIGTERM) and the exit status is the error
// code kept by the last reported error (0 when none). Started otherwise, the failure is
// reported to the journal ("StartServiceCtrlDispatcher failed."), said in one line on
// standard error, and the result is kNotAService.
int RunAsService();

// "-debug": prints "Debugging <display name>." and runs the loop in the foreground until
// Ctrl+C or SIGTERM, which print "Stopping <display name>.". Nothing goes to the service
// manager or the journal; each failure is one line on standard error. 0 once the loop ran,
// kDebugNotRun when it could not start.
int RunDebugMode();

}  // namespace taskclock
