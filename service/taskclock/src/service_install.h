// "-install" and "-remove": the service "PLN_Scheduler" as a systemd unit.
#pragma once

namespace taskclock {

// Writes and enables the unit of the service and starts it. Where systemd does not run,
// says so and installs nothing.
void InstallService();
// Stops the service (a "." every second while it stops), disables and deletes its unit.
// Where systemd does not run, says so and changes nothing.
void RemoveService();

}  // namespace taskclock
