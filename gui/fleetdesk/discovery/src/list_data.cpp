/*
 * Offers a sorted copy of the caller's strings for multiple selection and, on OK, refills the
 * caller's vector with the picks that the page's list does not hold yet. The vector is held by
 * reference as both input and result, so it must outlive the dialog.
 */
#include "fleetdesk/discovery/list_data.h"

#include <algorithm>

#include "fleetdesk/discovery/filter_input_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

const winkit::DialogText kTexts[] = {
    {0, "MES000020582"}, {1, "MES000161110"}, {2, "MES000161111"},
};

}  // namespace

CListData::CListData(std::vector<std::u16string>& values, const winkit::ListState& page_list,
                     bool case_sensitive)
    : values_(values), page_list_(page_list), case_sensitive_(case_sensitive) {}

void CListData::OnInitDialog() {
  winkit::SetDialogTexts(state.texts, kTexts);
  state.list = {};
  state.list.selection = winkit::SelectionMode::kMultiple;
  // A list box keeps its strings sorted; there is no room limit to run into here.
  std::vector<std::u16string> sorted = values_;
  std::stable_sort(sorted.begin(), sorted.end());
  for (const std::u16string& value : sorted) state.list.AddItem({value});
  state.ok_enabled = true;
  StateChanged();
}

bool CListData::OnOk() {
  // The candidates live on as list items, so the vector can be emptied for the result; after a
  // false return it is empty too.
  values_.clear();
  if (state.list.items.empty()) return false;
  const std::vector<int> selected = state.list.Selected();
  // Picks already on the page count towards the limit as well, because duplicates are dropped only
  // further down.
  if (selected.size() + page_list_.items.size() > kMaxConditionItems) {
    winkit::ShowCatalogMessage("MES000020583", winkit::MB_OK);
    return false;
  }
  winkit::BusyCursor busy;
  for (int index : selected) {
    const std::u16string value = state.list.Text(index, 0);
    if (IsNotInListBox(value, page_list_, case_sensitive_)) values_.push_back(value);
  }
  return true;
}

}  // namespace fleetdesk
