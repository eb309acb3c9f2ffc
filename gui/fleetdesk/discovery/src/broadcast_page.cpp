#include "fleetdesk/discovery/broadcast_page.h"

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/address_input.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr size_t kAddressSize = 16;

constexpr winkit::DialogText kTexts[] = {
    {kPageAdd, "MES000000105"},     {kPageEdit, "MES000000107"},
    {kPageDelete, "MES000000106"},  {kBroadcastGroup, "MES000050002"},
    {kBroadcastAllOnes, "MES000050015"},
};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

}  // namespace

int FindStringExact(const winkit::ListState& list, const std::u16string& text) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    const std::u16string item = list.Text(static_cast<int>(i), 0);
    if (item.size() != text.size()) continue;
    bool same = true;
    for (size_t k = 0; k < text.size() && same; ++k) same = Lower(item[k]) == Lower(text[k]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

int CDiscoverIpPage::FindExact(const std::u16string& text) const { return FindStringExact(list, text); }

void CDiscoverIpPage::Open() {
  winkit::SetDialogTexts(controls, kTexts);
  list.selection = winkit::SelectionMode::kMultiple;
  list.items.clear();
  for (const std::string& address : addresses) {
    const std::u16string text = winkit::Widen(address);
    if (FindExact(text) < 0) list.AddItem({text});
  }
  SortListBoxByAddress(&list);
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
  if (!SnmpV1V2c()) {
    controls.Enable(kBroadcastAllOnes, false);
    controls.Enable(kPageAdd, false);
    controls.Enable(kBroadcastList, false);
  }
  Changed();
}

void CDiscoverIpPage::Rebuild() {
  SortListBoxByAddress(&list);
  addresses.clear();
  for (size_t i = 0; i < list.items.size(); ++i) {
    std::string text = winkit::Narrow(list.Text(static_cast<int>(i), 0));
    if (text.size() > kAddressSize - 1) text.resize(kAddressSize - 1);
    addresses.push_back(text);
  }
}

void CDiscoverIpPage::UpdateButtons() {
  const size_t selected = list.Selected().size();
  controls.Enable(kPageEdit, selected == 1);
  controls.Enable(kPageDelete, selected >= 1);
}

void CDiscoverIpPage::OnAdd() {
  CInputIpAddr dialog(CInputIpAddr::kBroadcastAddress);
  std::u16string text;
  if (dialog.EditAddress(&text) == winkit::IDOK) {
    if (FindExact(text) < 0 && text != winkit::Widen(kAllOnesAddress)) {
      list.AddItem({text});
      Rebuild();
    } else {
      winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
    }
  }
  UpdateButtons();
  Changed();
}

void CDiscoverIpPage::OnEdit() {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) {
    winkit::ShowCatalogMessage("PRO000050101", winkit::MB_OK);
    return;
  }
  const int index = selected.front();
  std::u16string text = list.Text(index, 0).substr(0, kAddressSize - 1);
  CInputIpAddr dialog(CInputIpAddr::kBroadcastAddress);
  if (dialog.EditAddress(&text) == winkit::IDOK) {
    const int found = FindExact(text);
    if (found < 0 && text != winkit::Widen(kAllOnesAddress)) {
      list.items[index].texts = {text};
      Rebuild();
    } else if (found != index) {
      winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
    }
  }
  UpdateButtons();
  Changed();
}

void CDiscoverIpPage::OnDelete() {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) return;
  if (winkit::ShowCatalogMessage("MES010030003", winkit::MB_YESNO | winkit::MB_ICONQUESTION) !=
      winkit::IDYES)
    return;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list.items.erase(list.items.begin() + *it);
  Rebuild();
  UpdateButtons();
  Changed();
}

void CDiscoverIpPage::OnSelectAll() {
  list.SelectAll();
  controls.Enable(kPageEdit, list.items.size() == 1);
  controls.Enable(kPageDelete, !list.items.empty());
  Changed();
}

void CDiscoverIpPage::OnSelectionChanged() {
  UpdateButtons();
  Changed();
}

}  // namespace fleetdesk
