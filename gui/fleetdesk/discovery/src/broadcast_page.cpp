/*
 * Runs the page for broadcast addresses, with the list handling taken from the shared address list
 * code. Add and Edit take an address from the input dialog, test it with Acceptable, and on
 * success change the list and call Rebuild so that addresses follows. Each handler ends by
 * renewing the buttons and reporting the change, unless nothing was selected or the deletion was
 * declined.
 */
#include "fleetdesk/discovery/broadcast_page.h"

#include "fleetdesk/discovery/address_input.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {kPageAdd, "MES000000105"},     {kPageEdit, "MES000000107"},
    {kPageDelete, "MES000000106"},  {kBroadcastGroup, "MES000050002"},
    {kBroadcastAllOnes, "MES000050015"},
};

}  // namespace

void CDiscoverIpPage::Open() {
  winkit::SetDialogTexts(controls, kTexts);
  FillList(addresses);
  if (!SnmpV1V2c()) {
    controls.Enable(kBroadcastAllOnes, false);
    controls.Enable(kPageAdd, false);
    controls.Enable(kBroadcastList, false);
  }
  Changed();
}

// The all-ones address is refused as a list entry because the page has a separate control for it,
// kBroadcastAllOnes.
bool CDiscoverIpPage::Acceptable(const std::u16string& text) const {
  return Find(text) < 0 && text != winkit::Widen(kAllOnesAddressText);
}

void CDiscoverIpPage::OnAdd() {
  CInputIpAddr dialog(CInputIpAddr::kBroadcastAddress);
  std::u16string text;
  if (dialog.EditAddress(&text) == winkit::IDOK) {
    if (Acceptable(text)) {
      list.AddItem({text});
      Rebuild(&addresses);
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
  std::u16string text = ItemText(index);
  CInputIpAddr dialog(CInputIpAddr::kBroadcastAddress);
  if (dialog.EditAddress(&text) == winkit::IDOK) {
    if (Acceptable(text)) {
      list.items[index].texts = {text};
      Rebuild(&addresses);
    } else if (Find(text) != index) {
      winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
    }
  }
  UpdateButtons();
  Changed();
}

void CDiscoverIpPage::OnDelete() {
  if (!DeleteSelected(&addresses)) return;
  UpdateButtons();
  Changed();
}

}  // namespace fleetdesk
