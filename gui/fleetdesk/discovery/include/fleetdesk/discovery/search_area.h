// The console's commands of this area: Search Devices (the search dialog and its program,
// then the whole-list check), Add Devices (then the check of the added devices) and Setup
// Unconfigured Devices (then a reload). The program, the screens driver and the tests call
// InstallSearchArea once before the console starts.
#pragma once

namespace fleetdesk {

void InstallSearchArea();

}  // namespace fleetdesk
