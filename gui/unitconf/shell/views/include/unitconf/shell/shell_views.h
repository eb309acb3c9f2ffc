// The thin Qt views of the configurator shell's dialogs: the password prompt (147), the
// multi-device send (148), the About box (100), and those of the window (frame_views.h):
// Preferences (152) and the show-resources dialog (189).
#pragma once

namespace unitconf::views {

// Registers the views with winkit (once, at program start and in the screens driver).
void RegisterShellViews();

}  // namespace unitconf::views
