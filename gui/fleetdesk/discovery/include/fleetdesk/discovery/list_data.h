// CListData: the "Current List" dialog (dialog 206) that a filter condition page opens from
// its "All Device List" button. It offers the values the listed devices have now, lets the
// administrator pick several, and gives back those picked values that the page's own list
// does not hold yet; the page's list never grows past 1000 items through it.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/discovery/search_texts.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

// Items of one condition list.
inline constexpr size_t kMaxConditionItems = 1000;

struct ListDataState {
  SearchDialogTexts texts;
  winkit::ListState list;     // 2016: sorted, several strings selectable
  bool ok_enabled = true;
};

class CListData : public winkit::DialogController {
 public:
  // values: in, the values to offer; out after IDOK, the picked ones. page_list: the
  // page's own items (read only).
  CListData(std::vector<std::u16string>& values, const winkit::ListState& page_list, bool case_sensitive);
  std::string Kind() const override { return "current-list"; }

  void OnInitDialog() override;
  // false keeps the dialog open (an empty list, or more than 1000 items together).
  bool OnOk() override;

  ListDataState state;

 private:
  std::vector<std::u16string>& values_;
  const winkit::ListState& page_list_;
  bool case_sensitive_;
};

}  // namespace fleetdesk
