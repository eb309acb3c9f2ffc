// CSettingItemDlg_List (kind 5): the choices of a list item in a list box. Besides the plain
// lists it serves the multi-setting list (GUI type 34, whose entries carry a value for the
// item and for each of its target items), the index data list (87), the two-judge response
// list (95, whose choice may reset a dependent item), the multi-list with its fallback text
// (77) and the conditional list (78). The channel list (58) and the supported-value list
// (59), whose choices the device's values give, are listed and stored as the plain lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct ListState {
  std::u16string newValueLabel;        // "PRO000100010"
  std::vector<std::u16string> entries;  // list box 1024
  int32_t selected = 0;                 // the selection index (0 when nothing matches)
  bool enabled = true;                  // false for a multi-list without choices
};

class CSettingItemDlg_List : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-list"; }
  void OnInitDialog() override;
  // LBN_SELCHANGE: the entry chosen.
  void OnSelectionChange(int32_t index);

  ListState state;

 private:
  void FillChoices(int32_t gui_type, int32_t value);
  void FillCombinations();
  void StoreCombination(int32_t index);
  void StoreResponse(int32_t index);
};

}  // namespace unitconf
