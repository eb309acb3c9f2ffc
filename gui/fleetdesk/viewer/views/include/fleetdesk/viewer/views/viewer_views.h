// The Qt view of the message-id viewer (dialog 220).
#pragma once

namespace fleetdesk::views {

void RegisterViewerViews();

}  // namespace fleetdesk::views
