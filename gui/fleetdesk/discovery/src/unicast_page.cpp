#include "fleetdesk/discovery/unicast_page.h"

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/broadcast_page.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr size_t kEntrySize = 32;

constexpr winkit::DialogText kTexts[] = {
    {kPageAdd, "MES000000105"},
    {kPageEdit, "MES000000107"},
    {kPageDelete, "MES000000106"},
    {kUnicastGroup, "MES000050004"},
};

}  // namespace

void CDiscoverUnicastPage::Open() {
  winkit::SetDialogTexts(controls, kTexts);
  list.selection = winkit::SelectionMode::kMultiple;
  list.items.clear();
  for (const std::string& entry : entries) {
    const std::u16string text = winkit::Widen(entry);
    if (FindStringExact(list, text) < 0) list.AddItem({text});
  }
  SortListBoxByAddress(&list);
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
  Changed();
}

void CDiscoverUnicastPage::Rebuild() {
  SortListBoxByAddress(&list);
  entries.clear();
  for (size_t i = 0; i < list.items.size(); ++i) {
    std::string text = winkit::Narrow(list.Text(static_cast<int>(i), 0));
    if (text.size() > kEntrySize - 1) text.resize(kEntrySize - 1);
    entries.push_back(text);
  }
}

void CDiscoverUnicastPage::UpdateButtons() {
  const size_t selected = list.Selected().size();
  controls.Enable(kPageEdit, selected == 1);
  controls.Enable(kPageDelete, selected >= 1);
}

void CDiscoverUnicastPage::CheckSizeOrUndo() {
  if (!CheckUnicastListSize(*this)) {
    list.items.clear();
    for (const std::u16string& text : saved_) list.AddItem({text});
    Rebuild();
  }
  list.ClearSelection();
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
}

void CDiscoverUnicastPage::OnAdd() {
  saved_.clear();
  for (size_t i = 0; i < list.items.size(); ++i) saved_.push_back(list.Text(int(i), 0));
  CInputUnicast dialog;
  UnicastInputBuffer buffer;
  if (dialog.EditRange(&buffer) != winkit::IDOK) return;
  if (buffer.load_file == 1) {
    std::vector<std::string> read;
    if (LoadIPListFile(winkit::Narrow(buffer.path), &read, nullptr) == 0) {
      for (const std::string& entry : read) {
        const std::u16string text = winkit::Widen(entry);
        if (FindStringExact(list, text) >= 0) continue;
        list.AddItem({text});
        Rebuild();
      }
    }
  } else if (FindStringExact(list, buffer.text) < 0) {
    list.AddItem({buffer.text});
    Rebuild();
  } else {
    winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
    Rebuild();
  }
  CheckSizeOrUndo();
  Changed();
}

void CDiscoverUnicastPage::OnEdit() {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) {
    winkit::ShowCatalogMessage("MES000161116", winkit::MB_OK);
    return;
  }
  const int index = selected.front();
  saved_.clear();
  for (size_t i = 0; i < list.items.size(); ++i) saved_.push_back(list.Text(int(i), 0));
  CInputUnicast dialog;
  UnicastInputBuffer buffer;
  buffer.text = list.Text(index, 0).substr(0, UnicastInputBuffer::kTextLength);
  if (dialog.EditRange(&buffer) != winkit::IDOK) return;
  const int found = FindStringExact(list, buffer.text);
  if (found < 0) {
    list.items[index].texts = {buffer.text};
    Rebuild();
  } else if (found != index) {
    winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
  }
  CheckSizeOrUndo();
  Changed();
}

void CDiscoverUnicastPage::OnDelete() {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) return;
  if (winkit::ShowCatalogMessage("MES010030003", winkit::MB_YESNO | winkit::MB_ICONQUESTION) !=
      winkit::IDYES)
    return;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list.items.erase(list.items.begin() + *it);
  Rebuild();
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
  Changed();
}

void CDiscoverUnicastPage::OnSelectAll() {
  list.SelectAll();
  controls.Enable(kPageEdit, list.items.size() == 1);
  controls.Enable(kPageDelete, !list.items.empty());
  Changed();
}

void CDiscoverUnicastPage::OnSelectionChanged() {
  UpdateButtons();
  Changed();
}

}  // namespace fleetdesk
