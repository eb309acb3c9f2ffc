// The Qt views of the settings transfer's dialogs: capability progress, password, export,
// import file chooser and import. Call once at start (the program and the screens driver).
#pragma once

namespace fleetdesk::views {

void RegisterTransferViews();

}  // namespace fleetdesk::views
