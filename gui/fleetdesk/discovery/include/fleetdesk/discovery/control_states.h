// The controls of a dialog or page as its controller keeps them, by control id: the text the
// catalog gave, and whether the control is enabled, shown and checked. Control 0 is the
// dialog's title. The view copies them into its widgets; tests read them by the ids the
// dialogs are known by.
#pragma once

#include <map>
#include <string>

#include "winkit/catalog_text.h"

namespace fleetdesk {

struct ControlState {
  std::u16string text;
  bool enabled = true;
  bool shown = true;
  bool checked = false;
};

class ControlStates : public winkit::DialogTextTarget {
 public:
  bool SetControlText(int control_id, const std::u16string& text) override;

  ControlState& operator[](int control_id) { return controls_[control_id]; }
  // A control never touched reads as enabled, shown, unchecked and without text.
  const ControlState& At(int control_id) const;

  void Enable(int control_id, bool on) { controls_[control_id].enabled = on; }
  void Show(int control_id, bool on) { controls_[control_id].shown = on; }
  void Check(int control_id, bool on) { controls_[control_id].checked = on; }
  bool Enabled(int control_id) const { return At(control_id).enabled; }
  bool Shown(int control_id) const { return At(control_id).shown; }
  bool Checked(int control_id) const { return At(control_id).checked; }
  const std::u16string& Text(int control_id) const { return At(control_id).text; }

 private:
  std::map<int, ControlState> controls_;
};

}  // namespace fleetdesk
