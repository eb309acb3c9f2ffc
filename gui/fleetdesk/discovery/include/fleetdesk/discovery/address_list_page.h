// What the IP broadcast and unicast pages share: a list box of address texts ordered by
// address, the texts handed to and from the sheet, the Edit and Delete buttons following the
// selection, Ctrl+A, and deleting the selected items after a question.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fleetdesk/discovery/settings_page.h"
#include "winkit/list_state.h"

namespace fleetdesk {

// Index of the first item whose text equals the text regardless of letter case, or -1 (the
// exact search of a list box).
int FindStringExact(const winkit::ListState& list, const std::u16string& text);

class AddressListPage : public SettingsPage {
 public:
  // text_size: the size of the sheet's text fields (terminator included).
  AddressListPage(std::u16string title, bool snmp_v1v2c, size_t text_size)
      : SettingsPage(std::move(title), snmp_v1v2c), text_size_(text_size) {}

  winkit::ListState list;     // list box 1215, ordered by address (a range by its start)

  void OnSelectAll();         // Ctrl+A
  void OnSelectionChanged();

 protected:
  // Fills the list from the texts (each text once) and disables Edit and Delete.
  void FillList(const std::vector<std::string>& texts);
  // Orders the list by address and makes the texts from it again, each cut to its field.
  void Rebuild(std::vector<std::string>* texts);
  // Edit for exactly one selected item, Delete for one or more.
  void UpdateButtons();
  // Asks MES010030003 and deletes the selected items; false when nothing was deleted.
  bool DeleteSelected(std::vector<std::string>* texts);
  int Find(const std::u16string& text) const { return FindStringExact(list, text); }
  std::u16string ItemText(int index) const { return list.Text(index, 0).substr(0, text_size_ - 1); }
  std::vector<std::u16string> ItemTexts() const;

 private:
  size_t text_size_;
};

}  // namespace fleetdesk
