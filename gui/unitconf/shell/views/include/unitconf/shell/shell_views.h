// The thin Qt views of the configurator shell's dialogs: the password prompt (147), the
// multi-device send (148) and the About box (100).
#pragma once

namespace unitconf::views {

// Registers the three views with winkit (once, at program start and in the screens driver).
void RegisterShellViews();

}  // namespace unitconf::views
