/*
 * Keeps control states by control id: writing a text creates the entry, while At answers unknown
 * ids with one shared default.
 */
#include "fleetdesk/discovery/control_states.h"

namespace fleetdesk {

bool ControlStates::SetControlText(int control_id, const std::u16string& text) {
  controls_[control_id].text = text;
  return true;
}

const ControlState& ControlStates::At(int control_id) const {
  static const ControlState untouched;
  auto it = controls_.find(control_id);
  return it == controls_.end() ? untouched : it->second;
}

}  // namespace fleetdesk
