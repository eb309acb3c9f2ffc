/*
 * Runs the page that lists agents with a check box, an address and a status, plus the agent port.
 * The list box is what the user edits; after a change entries is built anew from it, either by
 * CheckAndRebuild, which asks the store for the status of each agent, or by RebuildWithoutCheck,
 * which reads the status back from the shown text. Open has to run first, since it loads the store
 * function for the check and decides through ready_ whether list events count. The port stays text
 * until OnKillActive accepts it.
 */
#include "fleetdesk/discovery/agent_page.h"

#include "common/scoped_library.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/address_input.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr size_t kAddressSize = 16;

constexpr winkit::DialogText kTexts[] = {
    {kPageAdd, "MES000000105"},   {kPageEdit, "MES000000107"},
    {kPageDelete, "MES000000106"}, {kAgentGroup, "MES000050005"},
    {kAgentPortLabel, "MES000050007"},
};

// Turns a shown status back into its number. The test for empty text matters when a catalog string
// is missing: an agent not yet checked has an empty status and would otherwise match it.
int32_t StatusFromText(const std::u16string& text) {
  if (!text.empty() && text == AgentStatusText(kAgentAnswered)) return kAgentAnswered;
  if (!text.empty() && text == AgentStatusText(kAgentSilent)) return kAgentSilent;
  return kAgentNotChecked;
}

}  // namespace

std::u16string AgentStatusText(int32_t status) {
  if (status == kAgentAnswered) return winkit::GetCatalogString("MES000070041");
  if (status == kAgentSilent) return winkit::GetCatalogString("MES000010101");
  return u"";
}

CDiscoverAgentPage::CDiscoverAgentPage(std::u16string title, bool snmp_v1v2c)
    : SettingsPage(std::move(title), snmp_v1v2c) {}
CDiscoverAgentPage::~CDiscoverAgentPage() = default;

void CDiscoverAgentPage::Open() {
  list.items.clear();
  list.check_boxes = true;
  list.selection = winkit::SelectionMode::kMultiple;
  winkit::SetDialogTexts(controls, kTexts);
  list.columns = {{winkit::GetCatalogString("MES010010081"), 120},
                  {winkit::GetCatalogString("MES010010082"), 140}};
  for (const AgentEntry& entry : entries) {
    const std::u16string address = winkit::Widen(entry.address);
    // The sort key is stored with the item, so Sort need not parse the text again. Whoever changes
    // an address has to renew the key too, as OnEdit does.
    const int index = list.AddItem({address, entry.status_text}, AddressSortKey(address));
    list.items[index].checked = entry.enabled != 0;
  }
  Sort();
  port_text = winkit::Widen(std::to_string(port));

  store_ = std::make_unique<ScopedLibrary>("prefstore.dll");
  check_status_ = store_->Get<PFN_Check_AgentStatus>("Check_AgentStatus");
  if (check_status_ != nullptr) {
    controls.Enable(kPageEdit, false);
    controls.Enable(kPageDelete, false);
    // Without SNMP v1/v2c the list, the port and Add are switched off and ready_ is not set, so
    // clicks, check marks and focus changes of the list are ignored.
    if (SnmpV1V2c()) {
      ready_ = true;
    } else {
      for (int id : {int(kAgentList), int(kAgentPort), int(kAgentPortSpin), int(kAgentPortLabel), int(kPageAdd)})
        controls.Enable(id, false);
    }
  }
  Changed();
}

// Keys are compared as unsigned 32-bit values, so 0x80000000 comes after 0x7FFFFFFF and not before
// it.
void CDiscoverAgentPage::Sort() {
  list.SortItems([](const winkit::ListItem& a, const winkit::ListItem& b) {
    return static_cast<uint32_t>(a.data) < static_cast<uint32_t>(b.data);
  });
}

int CDiscoverAgentPage::FindAddress(const std::u16string& text) const {
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.Text(int(i), 0) == text) return int(i);
  return -1;
}

// Builds entries from the list and asks for each agent's status on the way, which blocks until the
// last one is done. Add is disabled and the busy cursor shown meanwhile. OnAdd and OnEdit call
// Sort afterwards, because the new item was not yet in its place.
void CDiscoverAgentPage::CheckAndRebuild() {
  controls.Enable(kPageAdd, false);
  entries.clear();
  winkit::CurrentInteraction().SetBusyCursor(true);
  // One agent after the other; each silent one costs the store's connect and answer waits.
  for (winkit::ListItem& item : list.items) {
    AgentEntry entry;
    entry.enabled = item.checked ? 1 : 0;
    std::u16string address = item.texts.empty() ? u"" : item.texts[0];
    entry.address = winkit::Narrow(address).substr(0, kAddressSize - 1);
    entry.status = check_status_ != nullptr ? check_status_(entry.address.c_str()) : kAgentNotChecked;
    entry.status_text = AgentStatusText(entry.status);
    item.data = AddressSortKey(address);
    // An item may hold fewer than two texts; the resize makes sure that the status column exists
    // before it is written.
    item.texts.resize(2);
    item.texts[1] = entry.status_text;
    entries.push_back(entry);
  }
  winkit::CurrentInteraction().SetBusyCursor(false);
  controls.Enable(kPageAdd, true);
}

// Used when a check mark changes: no agent is contacted, so a click stays quick and the last known
// status is kept.
void CDiscoverAgentPage::RebuildWithoutCheck() {
  entries.clear();
  for (const winkit::ListItem& item : list.items) {
    AgentEntry entry;
    entry.enabled = item.checked ? 1 : 0;
    entry.address = winkit::Narrow(item.texts.empty() ? u"" : item.texts[0]).substr(0, kAddressSize - 1);
    entry.status_text = item.texts.size() > 1 ? item.texts[1] : u"";
    entry.status = StatusFromText(entry.status_text);
    entries.push_back(entry);
  }
}

// Edit and Delete need a selection and the focus flag of the list here, while SelectionRule looks
// at the selection alone.
void CDiscoverAgentPage::ApplyFocusRule() {
  const size_t selected = list.Selected().size();
  controls.Enable(kPageEdit, list_has_focus_ && selected == 1);
  controls.Enable(kPageDelete, list_has_focus_ && selected >= 1);
}

void CDiscoverAgentPage::SelectionRule() {
  const size_t selected = list.Selected().size();
  controls.Enable(kPageEdit, selected == 1);
  controls.Enable(kPageDelete, selected >= 1);
}

void CDiscoverAgentPage::OnAdd() {
  ApplyFocusRule();
  CInputIpAddr dialog(CInputIpAddr::kAgentAddress);
  std::u16string text;
  const int result = dialog.EditAddress(&text);
  // A selection counts as focus from here on, so that the ApplyFocusRule at the end can leave Edit
  // and Delete enabled after the dialog has closed.
  if (!list.Selected().empty()) list_has_focus_ = true;
  if (result == winkit::IDOK) {
    if (FindAddress(text) >= 0) {
      winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
    } else {
      // The status text starts empty; CheckAndRebuild below fills it in. A new agent starts
      // checked.
      const int index = list.AddItem({text, u""}, AddressSortKey(text));
      list.items[index].checked = true;
    }
    CheckAndRebuild();
    Sort();
  }
  ApplyFocusRule();
  Changed();
}

void CDiscoverAgentPage::OnEdit() {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) {
    winkit::ShowCatalogMessage("PRO000050101", winkit::MB_OK);
    return;
  }
  const int index = selected.front();
  std::u16string text = list.Text(index, 0);
  CInputIpAddr dialog(CInputIpAddr::kAgentAddress);
  if (dialog.EditAddress(&text) == winkit::IDOK) {
    const int found = FindAddress(text);
    if (found < 0) {
      winkit::ListItem& item = list.items[index];
      item.texts = {text, u""};
      item.checked = true;
      item.data = AddressSortKey(text);
    } else if (found != index) {
      winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
    }
    CheckAndRebuild();
    Sort();
  }
  ApplyFocusRule();
  Changed();
}

void CDiscoverAgentPage::OnDelete() {
  ApplyFocusRule();
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) {
    winkit::ShowCatalogMessage("PRO000050101", winkit::MB_OK);
    return;
  }
  if (winkit::ShowCatalogMessage("MES010030003", winkit::MB_YESNO | winkit::MB_ICONQUESTION) ==
      winkit::IDYES) {
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) list.items.erase(list.items.begin() + *it);
    CheckAndRebuild();
  }
  ApplyFocusRule();
  Changed();
}

void CDiscoverAgentPage::OnSelectAll() {
  list_has_focus_ = true;
  list.SelectAll();
  SelectionRule();
  Changed();
}

void CDiscoverAgentPage::OnListClick() {
  if (!ready_) return;
  SelectionRule();
  Changed();
}

void CDiscoverAgentPage::OnCheckChanged() {
  if (!ready_) return;
  RebuildWithoutCheck();
  Changed();
}

// Only the flag is recorded; the buttons follow at the next ApplyFocusRule.
void CDiscoverAgentPage::OnListFocus(bool focused) {
  if (!ready_) return;
  list_has_focus_ = focused;
}

// A page that was never opened has no port text to check, so its port stays as loaded. A text
// outside kPortMin to kPortMax gives false and leaves port untouched.
bool CDiscoverAgentPage::OnKillActive() {
  if (!Opened()) return true;
  long long value = 0;
  if (!winkit::CheckIntField(port_text, kPortMin, kPortMax, &value)) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace fleetdesk
