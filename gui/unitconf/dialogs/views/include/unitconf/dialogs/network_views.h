// The thin Qt views of the network dialogs (mail test, wired 802.1x, wireless settings and
// the search list). RegisterShellViews registers them with the configurator's other views.
#pragma once

namespace unitconf::views {

void RegisterNetworkViews();

}  // namespace unitconf::views
