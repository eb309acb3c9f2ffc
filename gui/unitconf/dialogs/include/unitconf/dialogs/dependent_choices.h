// What the wired 802.1x and the wireless dialogs share: an item's choices in the order of its
// list description, a drop-down list's entries and selection, and the catalog's dependent
// selections (which choices a child may take under its parents' values, as positions in the
// child's choice list) and validity (under which parent values an item is usable), asked for
// the first device's model identity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"

class CardFamilyBinding;

namespace unitconf {

class LeafTreeNode;

struct Choice {
  int32_t value = 0;
  std::u16string text;
};
// The item's choices, in the order of its list description; none for a null item.
std::vector<Choice> ChoicesOf(const LeafTreeNode* item);
// The choices at the positions (from 0), in the positions' order; positions beyond the
// list are dropped.
std::vector<Choice> ChoicesAt(const std::vector<Choice>& choices, const std::vector<int32_t>& positions);

// A drop-down list: its entries, the selected position (-1 none) and whether it is enabled.
struct ChoiceList {
  std::vector<Choice> entries;
  int32_t selected = -1;
  bool enabled = true;

  // Selects the entry of that value, else the first (none when empty).
  void SelectValue(int32_t value);
  bool Has(int32_t value) const;
  // The value at the selected entry; `fallback` without a selection.
  int32_t SelectedValue(int32_t fallback = -1) const;
  void Clear() {
    entries.clear();
    selected = -1;
  }
};

// The catalog's dependency requests for one device model.
class DependencyCatalog {
 public:
  DependencyCatalog(CardFamilyBinding& table, const DeviceRecord& record);
  // The positions the child may take under the parent's value; false when the request fails.
  bool TwoLevel(int32_t child, int32_t parent, int32_t parent_value, std::vector<int32_t>* positions);
  // The same under two parents.
  bool ThreeLevel(int32_t child, int32_t first_parent, int32_t first_value, int32_t second_parent,
                  int32_t second_value, std::vector<int32_t>* positions);
  // Whether the item is usable under the parent's value.
  bool Valid(int32_t item, int32_t parent, int32_t parent_value);

 private:
  CardFamilyBinding& table_;
  DeviceRecord record_;
};

// The restricted list of a child: the choices at the positions the request gives, or all
// choices when it fails (ok false) or gives none.
std::vector<Choice> RestrictedChoices(const std::vector<Choice>& choices, bool ok,
                                      const std::vector<int32_t>& positions);

}  // namespace unitconf
