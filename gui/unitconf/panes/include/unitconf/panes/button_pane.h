// CSettingItemDlg_Button (pane kind 7, template 143): an item that is an action. Its button
// sends the item to the open device(s) at once, after the descriptor's confirmation text when
// it has one; a GUI type 67 item aimed at 19 with 11 or 21 opens the mail test instead.
#pragma once

#include <string>

#include "unitconf/panes/one_button_pane.h"

namespace unitconf {

// A one-button pane whose title and caption are the button descriptor's.
class CSettingItemDlg_Button : public COneButtonPane {
 public:
  // The document's device password is copied here; the device lists are read at the press.
  CSettingItemDlg_Button(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key);
  void OnInitDialog() override;
  // Button 1028.
  void OnButton() override;

 private:
  std::string password_;
};

}  // namespace unitconf
