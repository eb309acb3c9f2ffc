/*
 * Keeps a list box of address texts in step with the vector of strings a page stores. FillList
 * loads the box from that vector, and Rebuild sorts the box and writes it back, so code that
 * changes list.items has to call Rebuild afterwards. The Edit and Delete buttons follow the number
 * of selected lines.
 */
#include "fleetdesk/discovery/address_list_page.h"

#include "fleetdesk/console_helpers.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

}  // namespace

// Whole texts are compared with the case of A to Z ignored, so "A1" finds "a1" but not "a10". The
// answer is the first match, or -1.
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

void AddressListPage::FillList(const std::vector<std::string>& texts) {
  list.selection = winkit::SelectionMode::kMultiple;
  list.items.clear();
  for (const std::string& entry : texts) {
    const std::u16string text = winkit::Widen(entry);
    if (Find(text) < 0) list.AddItem({text});
  }
  SortListBoxByAddress(&list);
  controls.Enable(kPageEdit, false);
  controls.Enable(kPageDelete, false);
}

void AddressListPage::Rebuild(std::vector<std::string>* texts) {
  SortListBoxByAddress(&list);
  texts->clear();
  for (size_t i = 0; i < list.items.size(); ++i) {
    std::string text = winkit::Narrow(list.Text(static_cast<int>(i), 0));
    // A stored text must fit text_size_ bytes with its terminator; a size of 16 leaves 15
    // characters.
    if (text.size() > text_size_ - 1) text.resize(text_size_ - 1);
    texts->push_back(text);
  }
}

std::vector<std::u16string> AddressListPage::ItemTexts() const {
  std::vector<std::u16string> texts;
  for (size_t i = 0; i < list.items.size(); ++i) texts.push_back(list.Text(static_cast<int>(i), 0));
  return texts;
}

void AddressListPage::UpdateButtons() {
  const size_t selected = list.Selected().size();
  controls.Enable(kPageEdit, selected == 1);
  controls.Enable(kPageDelete, selected >= 1);
}

bool AddressListPage::DeleteSelected(std::vector<std::string>* texts) {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) return false;
  if (winkit::ShowCatalogMessage("MES010030003", winkit::MB_YESNO | winkit::MB_ICONQUESTION) !=
      winkit::IDYES)
    return false;
  // Erasing from the highest index down keeps the lower ones valid; this relies on Selected giving
  // them in ascending order.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list.items.erase(list.items.begin() + *it);
  Rebuild(texts);
  return true;
}

void AddressListPage::OnSelectAll() {
  list.SelectAll();
  controls.Enable(kPageEdit, list.items.size() == 1);
  controls.Enable(kPageDelete, !list.items.empty());
  Changed();
}

void AddressListPage::OnSelectionChanged() {
  UpdateButtons();
  Changed();
}

}  // namespace fleetdesk
