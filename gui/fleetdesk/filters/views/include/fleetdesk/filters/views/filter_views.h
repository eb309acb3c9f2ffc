// The Qt views of the filter and column-set dialogs. RegisterFilterViews() registers them
// (the program and the screens driver call it once at start).
#pragma once

namespace fleetdesk::views {

void RegisterFilterViews();

}  // namespace fleetdesk::views
