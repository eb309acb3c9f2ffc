// The console's commands of this area: Column Settings runs the column-set list dialog and,
// after OK, makes set 0 current and refills the column-set box. The program, the screens
// driver and the tests call InstallFilterArea once before the console starts.
#pragma once

namespace fleetdesk {

void InstallFilterArea();

}  // namespace fleetdesk
