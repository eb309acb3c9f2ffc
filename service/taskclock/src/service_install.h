// "-install" and "-remove": the service "PLN_Scheduler" as a systemd unit.
#pragma once

namespace taskclock {

// The ends of "-install" and "-remove". Each failure is also told in its one line on
// standard error; what went well is told on standard output.
enum InstallResult : int {
  kInstallDone = 0,
  kNoServiceManager = 1,   // systemd does not run: nothing was changed
  kUnitNotWritten = 2,     // the unit could not be written (it exists, or no own path)
  kServiceRefused = 3,     // the unit is written, but enabling or starting it was refused
  kNoUnit = 4,             // "-remove": there is no unit
  kRemoveFailed = 5,       // "-remove": the service did not stop, or its unit stays
};

// Writes and enables the unit of the service and starts it. Where systemd does not run,
// says so and installs nothing.
int InstallService();
// Stops the service (a "." every second while it stops), disables and deletes its unit.
// Where systemd does not run, says so and changes nothing.
int RemoveService();

}  // namespace taskclock
