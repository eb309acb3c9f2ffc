// The thin Qt views of the feature dialogs of gui/unitconf/dialogs and of the panes that open
// them. RegisterShellViews registers them with the rest of the configurator's views.
#pragma once

namespace unitconf::views {

void RegisterGuardViews();

}  // namespace unitconf::views
