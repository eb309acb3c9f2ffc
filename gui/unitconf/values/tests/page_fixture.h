// Pages of items for the value-rule tests: leaves added with a GUI type, a setting-info text
// and read values, the way the tree builder and a device read leave them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "unitconf/items/setting_tree.h"

namespace unitconf::testing_values {

class TestPage {
 public:
  explicit TestPage(int32_t category = kDeviceCategory, int32_t page_id = 1)
      : page_(category, page_id, u"Page", 0) {}

  LeafTreeNode* Add(uint32_t item_id, int16_t gui_type, std::u16string text = u"Item",
                    ValueTexts read = {}, std::vector<int32_t> selection = {}) {
    OidTypeInfo info{};
    info.itemId = item_id;
    info.valueType = gui_type;
    LeafTreeNode* leaf = page_.AddLeaf(info, std::move(text), std::move(selection), u"", 0);
    leaf->readValues = std::move(read);
    return leaf;
  }

  InterTreeNode* page() { return &page_; }

 private:
  InterTreeNode page_;
};

}  // namespace unitconf::testing_values
