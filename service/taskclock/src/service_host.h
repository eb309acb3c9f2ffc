// How the schedule loop runs: as the service "PLN_Scheduler" under systemd, or in the
// foreground for debugging and containers.
#pragma once

namespace taskclock {

// The start without an option: hands the process to the service manager. Started by
// systemd, the loop runs until the stop control (SIGTERM) and the exit status is the error
// code kept by the last reported error (0 when none). Started otherwise, the failure is
// reported to the journal ("StartServiceCtrlDispatcher failed.") and the result is 0.
int RunAsService();

// "-debug": prints "Debugging <display name>." and runs the loop in the foreground until
// Ctrl+C or SIGTERM, which print "Stopping <display name>.". Nothing goes to the service
// manager or the journal; failures are printed on standard error. Returns 0.
int RunDebugMode();

}  // namespace taskclock
