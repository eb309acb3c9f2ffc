// Qt views of the manual firmware load: the method chooser, the PUT and GET settings and the
// two runs. RegisterCommandViews() registers them with the view commands' own views.
#pragma once

namespace fleetdesk::views {

void RegisterManualFirmwareViews();

}  // namespace fleetdesk::views
