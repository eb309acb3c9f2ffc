// The enabling rules of the device-list view's commands: each a function of the selection's
// facts, the frame's commands-enabled flag and the document's count of unconfigured rows.
#pragma once

#include "fleetdesk/commands/selection.h"

namespace fleetdesk {

struct RuleInputs {
  SelectionFacts selection;
  bool commands_enabled = true;     // cleared while the frame runs a search or status check
  int unconfigured_rows = 0;        // the document's count
};

// Whether the view command may run; false for an id the view's table does not hold.
bool ViewCommandEnabled(int command, const RuleInputs& in);
// The ids of the view's table in the order of the table.
const std::vector<int>& ViewCommandIds();

}  // namespace fleetdesk
