// Stand-alone leaves for the descriptor tests: a leaf of a GUI type on a page of a category,
// made the way the feature dialogs make theirs (not inserted into the page).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "unitconf/items/setting_tree.h"

namespace unitconf::testing_items {

inline OidTypeInfo TypeRecord(uint32_t item_id, int16_t gui_type) {
  OidTypeInfo info{};
  info.itemId = item_id;
  info.valueType = gui_type;  // the record's third number is the GUI type
  return info;
}

struct MadeLeaf {
  std::unique_ptr<InterTreeNode> page;
  std::unique_ptr<LeafTreeNode> leaf;
  ItemGUIData* data() const { return leaf->guiData.get(); }
  template <class T>
  T* as() const {
    return DescriptorAs<T>(leaf->guiData.get());
  }
};

inline MadeLeaf MakeLeaf(int16_t gui_type, std::u16string text,
                         std::vector<int32_t> selection = {}, int32_t category = 10,
                         uint32_t item_id = 1) {
  MadeLeaf made;
  made.page = std::make_unique<InterTreeNode>(category, 1, u"", 0);
  made.leaf = std::make_unique<LeafTreeNode>(TypeRecord(item_id, gui_type), std::move(text),
                                             std::move(selection), made.page.get(), u"", 0);
  return made;
}

}  // namespace unitconf::testing_items
