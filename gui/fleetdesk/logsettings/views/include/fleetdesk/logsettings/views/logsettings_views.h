// The Qt views of the log settings: the log progress and the tally server progress.
#pragma once

namespace fleetdesk::views {

void RegisterLogSettingsViews();

}  // namespace fleetdesk::views
