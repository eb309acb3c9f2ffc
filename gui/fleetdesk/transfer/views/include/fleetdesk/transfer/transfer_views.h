// The Qt views of the transfer area's dialogs: capability progress, web password, export,
// import file chooser and import of the settings transfer; the device and KDX password
// prompts, the KDX licence agreement and the stand-ins of the address-book dialogs and KDX
// enabling. Call once at start (the program and the screens driver).
#pragma once

namespace fleetdesk::views {

void RegisterTransferViews();

}  // namespace fleetdesk::views
