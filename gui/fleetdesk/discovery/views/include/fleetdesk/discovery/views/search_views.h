// The Qt views of the search, add-device and unconfigured-device dialogs and of the
// current-value list. RegisterSearchViews() registers them (the program and the screens
// driver call it once at start).
#pragma once

namespace fleetdesk::views {

void RegisterSearchViews();

}  // namespace fleetdesk::views
