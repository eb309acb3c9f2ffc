// The registrations of the Preferences views, one per source file.
#pragma once

namespace fleetdesk::views {

void RegisterPreferencesDialogViews();
void RegisterProfileViews();
void RegisterPromptViews();

}  // namespace fleetdesk::views
