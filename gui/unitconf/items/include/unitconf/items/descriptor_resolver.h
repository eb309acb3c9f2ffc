// Seam: resolving an item's descriptor against the values its page now holds
// (ResolveItemGUIData: lists refilled from a source item, length switches). [config-values]
// implements it; ApplyGUIDataToTree calls it for every leaf after a device read. Tests
// install fakes::FakeDescriptorResolver.
#pragma once

#include <string>

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

class DescriptorResolver {
 public:
  virtual ~DescriptorResolver() = default;
  // page: the leaf's page; page_key: "0", or the page number on a category-15 page.
  virtual void ResolveItemGUIData(LeafTreeNode* leaf, InterTreeNode* page,
                                  const std::u16string& page_key) = 0;
};

}  // namespace unitconf
