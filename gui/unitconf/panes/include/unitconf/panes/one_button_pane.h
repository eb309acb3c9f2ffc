// The panes laid out as template 175: the item's title, an empty note (static 1029) and one
// centred button (1028). The feature-dialog panes open a dialog with it; the button pane
// (kind 7) sends its item at once. One Qt view shows them all.
#pragma once

#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct OneButtonState {
  std::u16string buttonText;
  std::u16string note;         // static 1029, empty
  bool hidden = false;         // a button pane after its re-read item was sent
};

class COneButtonPane : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-one-button"; }
  // Button 1028.
  virtual void OnButton() = 0;
  OneButtonState state;
};

}  // namespace unitconf
