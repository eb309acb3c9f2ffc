// The Qt views of the transfer area's dialogs: capability progress, web password, export,
// import file chooser and import of the settings transfer; the address-book download and
// upload, KDX enabling, the file sender, the device and KDX password prompts and the KDX
// licence agreement. Call once at start (the program and the screens driver).
#pragma once

namespace fleetdesk::views {

void RegisterTransferViews();

}  // namespace fleetdesk::views
