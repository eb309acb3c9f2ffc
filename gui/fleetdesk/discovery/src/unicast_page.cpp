/*
 * Maintains the page's list of unicast search targets and keeps the entries member in step with
 * what is shown. Add and edit follow one sequence: save the current texts, run the input dialog,
 * reject duplicates, change the list, rebuild entries, then check the size and undo if it is too
 * large.
 */
#include "fleetdesk/discovery/unicast_page.h"

#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {kPageAdd, "MES000000105"},
    {kPageEdit, "MES000000107"},
    {kPageDelete, "MES000000106"},
    {kUnicastGroup, "MES000050004"},
};

}  // namespace

void CDiscoverUnicastPage::Open() {
  winkit::SetDialogTexts(controls, kTexts);
  FillList(entries);
  Changed();
}

// Needs saved_ to hold the texts from before the change. The whole snapshot is restored, so an
// oversized file import is taken back completely and not cut short.
void CDiscoverUnicastPage::CheckSizeOrUndo() {
  if (!CheckUnicastListSize(*this)) {
    list.items.clear();
    for (const std::u16string& text : saved_) list.AddItem({text});
    Rebuild(&entries);
  }
  list.ClearSelection();
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
}

void CDiscoverUnicastPage::OnAdd() {
  saved_ = ItemTexts();
  CInputUnicast dialog;
  UnicastInputBuffer buffer;
  if (dialog.EditRange(&buffer) != winkit::IDOK) return;
  if (buffer.load_file == 1) {
    // Entries that are listed already are skipped without a word.
    std::vector<std::string> read;
    if (LoadIPListFile(winkit::Narrow(buffer.path), &read, nullptr) == 0) {
      for (const std::string& entry : read) {
        const std::u16string text = winkit::Widen(entry);
        // Each line is added before the next is looked up, so repeats within the file are skipped
        // too.
        if (Find(text) >= 0) continue;
        list.AddItem({text});
        Rebuild(&entries);
      }
    }
  } else if (Find(buffer.text) < 0) {
    list.AddItem({buffer.text});
    Rebuild(&entries);
  } else {
    winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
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
  // With several rows selected, the first one is edited.
  const int index = selected.front();
  saved_ = ItemTexts();
  CInputUnicast dialog;
  UnicastInputBuffer buffer;
  buffer.text = ItemText(index).substr(0, UnicastInputBuffer::kTextLength);
  if (dialog.EditRange(&buffer) != winkit::IDOK) return;
  // Finding the text at the edited row itself means nothing changed, which passes silently;
  // finding it at another row is a duplicate.
  const int found = Find(buffer.text);
  if (found < 0) {
    list.items[index].texts = {buffer.text};
    Rebuild(&entries);
  } else if (found != index) {
    winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
  }
  CheckSizeOrUndo();
  Changed();
}

void CDiscoverUnicastPage::OnDelete() {
  if (!DeleteSelected(&entries)) return;
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
  Changed();
}

}  // namespace fleetdesk
