// The registrations of the discovery settings views, one per source file.
#pragma once

namespace fleetdesk::views {

void RegisterSettingsPageViews();
void RegisterAddressInputViews();
void RegisterScheduleEditorView();

}  // namespace fleetdesk::views
