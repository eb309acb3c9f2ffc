// The panes that open a feature dialog: the item's title and one button ("MES000000116").
// CSettingItemDlg_UserFuncGuard (kinds 17, 18, 20, 21 in modes 1, 2, 3, 31) opens the user
// function guard dialog of the device's generation; after OK it sends item 5226 or 293 at
// once to every open device when its set value is "1", and has the page read again.
// CSettingItemDlg_Wired_802_1x (kind 19) and CSettingItemDlg_WirelessGeneral (kind 14) open
// their dialogs and refresh the form after OK. The dialogs come through the FeatureDialogs
// seam; the panes take the open devices from the document when the button is clicked.
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/panes/one_button_pane.h"

namespace unitconf {

// The title from the item's descriptor and the button "MES000000116".
class CFeatureDialogPane : public COneButtonPane {
 public:
  using COneButtonPane::COneButtonPane;
  void OnInitDialog() override;
};

class CSettingItemDlg_UserFuncGuard : public CFeatureDialogPane {
 public:
  CSettingItemDlg_UserFuncGuard(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key, int32_t mode);
  void OnButton() override;
  const int32_t mode;
};

class CSettingItemDlg_Wired_802_1x : public CFeatureDialogPane {
 public:
  using CFeatureDialogPane::CFeatureDialogPane;
  void OnButton() override;
};

class CSettingItemDlg_WirelessGeneral : public CFeatureDialogPane {
 public:
  using CFeatureDialogPane::CFeatureDialogPane;
  void OnButton() override;
};

// After the guard dialog's OK: item 5226 or 293 (the page's first) holding "1" under the key
// goes to every open device in the document's order, then the page is read again; true when
// it was sent.
bool SendCounterResetNow(InterTreeNode* page, const std::u16string& value_key);

}  // namespace unitconf
