// The Qt views of the dialogs the view's commands run: the firmware method chooser and the
// stand-ins of dialogs other areas have not built yet (a caption, what the dialog was
// given, OK and Cancel).
#pragma once

namespace fleetdesk::views {

void RegisterCommandViews();

}  // namespace fleetdesk::views
