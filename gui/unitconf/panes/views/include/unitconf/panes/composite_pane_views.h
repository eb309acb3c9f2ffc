// The thin Qt views of the date-and-time, hour-and-minute, password, WEP key, IPv4 filter,
// LDAP attribute and notification error-type panes, registered by their panes' kinds.
#pragma once

namespace unitconf::views {

void RegisterCompositePaneViews();

}  // namespace unitconf::views
