// The Qt view of the check for program updates (dialog 233).
#pragma once

namespace fleetdesk::views {

void RegisterWebUpdateViews();

}  // namespace fleetdesk::views
