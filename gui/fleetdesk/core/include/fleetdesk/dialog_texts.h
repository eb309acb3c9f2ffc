// The texts of one dialog by control id (0 the title), as a dialog (the search, add-device,
// unconfigured-device and filter dialogs) fills them from the catalog and its view shows them.
#pragma once

#include <map>
#include <string>

#include "winkit/catalog_text.h"

namespace fleetdesk {

class DialogTexts : public winkit::DialogTextTarget {
 public:
  bool SetControlText(int control_id, const std::u16string& text) override {
    // A control keeps its resource text when the catalog gives an empty one.
    if (!text.empty()) texts_[control_id] = text;
    return true;
  }
  void Set(int control_id, std::u16string text) { texts_[control_id] = std::move(text); }
  // The control's text; empty when none was set.
  std::u16string Get(int control_id) const {
    auto it = texts_.find(control_id);
    return it == texts_.end() ? std::u16string() : it->second;
  }

 private:
  std::map<int, std::u16string> texts_;
};

}  // namespace fleetdesk
