// The console's commands of this area: Column Settings runs the column-set list dialog and,
// after OK, makes set 0 current and refills the column-set box; Filter Settings runs the
// filter list dialog and, after OK, makes the all-devices filter current, refills the filter
// box and reloads the device list. The program, the screens
// driver and the tests call InstallFilterArea once before the console starts.
#pragma once

namespace fleetdesk {

void InstallFilterArea();

}  // namespace fleetdesk
