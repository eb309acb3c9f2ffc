// The Qt views of the automatic firmware update's dialogs (query, selection, password,
// execution, result). The program and the screens driver register them once at start.
#pragma once

namespace fleetdesk::views {

void RegisterAutoFirmViews();

}  // namespace fleetdesk::views
