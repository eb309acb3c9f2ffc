// CListData: the "Current List" dialog (206) that a condition page opens from "All Device
// List": the values the listed devices have now, sorted; several can be picked, and OK
// returns those the page's list does not hold yet.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/dialog_texts.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

class CListData : public winkit::DialogController {
 public:
  // values: on entry the values to offer; after IDOK the picked ones not yet in page_list.
  CListData(std::vector<std::u16string>* values, const winkit::ListState& page_list, bool case_sensitive);
  std::string Kind() const override { return "current-values"; }

  void OnInitDialog() override;
  // false keeps the dialog open: an empty list, or more than 1000 items with the page's.
  bool OnOk() override;

  DialogTexts texts;
  winkit::ListState list;  // 2016: sorted, several selectable

 private:
  std::vector<std::u16string>* values_;
  const winkit::ListState& page_list_;
  bool case_sensitive_;
};

}  // namespace fleetdesk
