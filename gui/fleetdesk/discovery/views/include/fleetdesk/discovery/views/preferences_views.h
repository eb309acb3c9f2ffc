// Qt views of the Preferences, the refresh-schedule dialog, the community names, the SNMPv3
// profile list and editor, the proxy server dialog and the HTTP user-name prompt. Every
// widget that stands for a control carries the control's id as its object name.
#pragma once

namespace fleetdesk::views {

// Registers the views (once, at start).
void RegisterPreferencesViews();

}  // namespace fleetdesk::views
