// CSettingItemDlg_Button (pane kind 7, template 143): an item that is an action. Its button
// sends the item to the open device(s) at once, after the descriptor's confirmation text when
// it has one; a GUI type 67 item aimed at 19 with 11 or 21 opens the mail test instead.
#pragma once

#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct ButtonPaneState {
  std::u16string buttonText;  // 1028
  std::u16string note;        // 1029, always empty
};

class CSettingItemDlg_Button : public CSettingItemDlg {
 public:
  // The document's device password is copied here; the device lists are read at the press.
  CSettingItemDlg_Button(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key);
  std::string Kind() const override { return "unitconf-pane-button"; }
  void OnInitDialog() override;
  // Button 1028.
  void OnButton();

  ButtonPaneState state;

 private:
  std::string password_;
};

}  // namespace unitconf
