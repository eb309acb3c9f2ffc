// The Qt views of the dialogs the view's commands run that no other area registers: the
// manual firmware load's.
#pragma once

namespace fleetdesk::views {

void RegisterCommandViews();

}  // namespace fleetdesk::views
