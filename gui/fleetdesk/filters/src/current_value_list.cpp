/*
 * Offers current device values in a multiple-selection list and hands back the picked ones that
 * the page does not hold yet. The vector behind values_ serves both ways: OnInitDialog reads the
 * offered values from it, and OnOk empties it and fills it with the result.
 */
#include "fleetdesk/filters/current_value_list.h"

#include <algorithm>

#include "fleetdesk/filters/filter_editor.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000020582"}, {winkit::IDOK, "MES000161110"}, {winkit::IDCANCEL, "MES000161111"}};

}  // namespace

CListData::CListData(std::vector<std::u16string>* values, const winkit::ListState& page_list, bool case_sensitive)
    : values_(values), page_list_(page_list), case_sensitive_(case_sensitive) {
  list.selection = winkit::SelectionMode::kMultiple;
}

void CListData::OnInitDialog() {
  winkit::SetDialogTexts(texts, kTexts);
  // Sorting a copy leaves the caller's order alone.
  std::vector<std::u16string> sorted = *values_;
  std::sort(sorted.begin(), sorted.end());
  list.items.clear();
  for (const std::u16string& value : sorted) list.AddItem({value});
  StateChanged();
}

bool CListData::OnOk() {
  values_->clear();
  if (list.items.empty()) return false;
  const std::vector<int> picked = list.Selected();
  // The limit is tested before duplicates are dropped, so a picked value counts even if the page
  // already has it.
  if (picked.size() + page_list_.items.size() > kMaxFilterItems) {
    winkit::ShowCatalogMessage("MES000020583", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  for (int line : picked) {
    const std::u16string value = list.Text(line, 0);
    if (IsNotInListBox(value, page_list_, case_sensitive_)) values_->push_back(value);
  }
  return true;
}

}  // namespace fleetdesk
