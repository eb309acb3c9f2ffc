// CSettingItemDlg_SecurePrintJob (kind 22; items 310 to 312 of page 25 of the device
// settings): a two-way choice (item 312) and the hours (311, 0 to 23) and days (310, 0 to 30)
// that apply under its second choice, edited together. Numbers out of range are held to it.
#pragma once

#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct SecurePrintState {
  std::u16string newValueLabel;   // "PRO000100010"
  std::u16string label1, label2;  // buttons 1267 and 1268
  int32_t selected = 0;
  std::u16string hours, days;     // edits 1125 and 1126
  std::u16string hoursLabel, daysLabel;   // statics 1269 and 1049
  int32_t spinMin = 0, spinMax = 30;      // both up-down controls
  bool numbersEnabled = false;    // only under the second choice
};

class CSettingItemDlg_SecurePrintJob : public CSettingItemDlg {
 public:
  // The factory's order: the group's member 1 (choice), member 0 (days) and master (hours).
  CSettingItemDlg_SecurePrintJob(LeafTreeNode* choice, LeafTreeNode* days, LeafTreeNode* hours, LeafTreeNode* leaf,
                                 InterTreeNode* page, std::u16string value_key);
  std::string Kind() const override { return "unitconf-pane-secure-print"; }
  void OnInitDialog() override;
  void OnChoice(int32_t index);
  // EN_CHANGE of either edit, with both texts as they stand.
  void OnNumbersChange(const std::u16string& hours, const std::u16string& days);

  LeafTreeNode* const choiceItem;
  LeafTreeNode* const daysItem;
  LeafTreeNode* const hoursItem;
  SecurePrintState state;
};

}  // namespace unitconf
