// The thin Qt views of the editor panes (panes/), registered by each pane's Kind(); the
// settings form view embeds them beside its item list.
#pragma once

namespace unitconf::views {

void RegisterPaneViews();

}  // namespace unitconf::views
