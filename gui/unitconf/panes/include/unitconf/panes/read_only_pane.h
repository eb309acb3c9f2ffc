// CSettingItemDlg_ReadOnlyEdit (kind 2): values that are shown, not edited, in a read-only
// text box: one item's value, the sub-value list of an index list (GUI type 98), the range
// items of page 2 of the device settings together, or, without an item, the whole page as
// lines of title and value (the summary pages of the device and wireless settings). The
// settings form view shows it again after every read.
#pragma once

#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct ReadOnlyState {
  std::u16string text;      // edit 1019
  bool summary = false;     // a whole-page summary: window colours, the full height
  bool shortEdit = false;   // 40 pixels high for the one-line GUI types
};

class CSettingItemDlg_ReadOnlyEdit : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-read-only"; }
  void OnInitDialog() override { RefreshFromTree(); }
  void RefreshFromTree() override;

  ReadOnlyState state;

 private:
  void FillSummary(const std::u16string& key);
  bool FillRangeItems();
};

}  // namespace unitconf
