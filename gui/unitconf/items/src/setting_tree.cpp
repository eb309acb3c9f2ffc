/*
 * Builds the settings tree, owns its nodes and has the leaf descriptors resolved after a read.
 * Inner nodes hold their children through unique_ptr. A leaf parses its setting text while it is
 * being constructed, before it joins the tree. Later ApplyGUIDataToTree walks down to the nodes
 * that hold leaves and passes each leaf to the resolver with its page and a page key.
 */
#include "unitconf/items/setting_tree.h"

#include "unitconf/items/descriptor_factory.h"
#include "unitconf/items/descriptor_resolver.h"
#include "unitconf/seam_slot.h"

namespace unitconf {

// isLeaf_ is set by the constructors, true for LeafTreeNode and false for InterTreeNode, which is
// what makes the static_cast valid; the wrong kind gives nullptr.
LeafTreeNode* TreeNode::AsLeaf() { return isLeaf_ ? static_cast<LeafTreeNode*>(this) : nullptr; }
const LeafTreeNode* TreeNode::AsLeaf() const {
  return isLeaf_ ? static_cast<const LeafTreeNode*>(this) : nullptr;
}
InterTreeNode* TreeNode::AsInner() {
  return isLeaf_ ? nullptr : static_cast<InterTreeNode*>(this);
}
const InterTreeNode* TreeNode::AsInner() const {
  return isLeaf_ ? nullptr : static_cast<const InterTreeNode*>(this);
}

// ---- InterTreeNode ----------------------------------------------------------------------

InterTreeNode::InterTreeNode(int32_t category_id, int32_t page_id, std::u16string node_name,
                             int32_t check_mark)
    : TreeNode(false, std::move(node_name), check_mark),
      categoryId(category_id),
      pageId(page_id) {}

InterTreeNode::~InterTreeNode() { InterTreeNode::ReleaseContents(); }

void InterTreeNode::ReleaseContents() {
  // Group links between the leaves are never followed: each child is deleted once, by its
  // own owner.
  children.clear();
}

InterTreeNode* InterTreeNode::AddChildNode(int32_t id, std::u16string node_name,
                                           int32_t check_mark) {
  // Under the root, id is a category and the page is -1. Deeper down the category is inherited and
  // id is the page: id 7 added under a non-root node of category 5 gives category 5, page 7.
  const bool on_root = categoryId == kRootCategory;
  auto node = std::make_unique<InterTreeNode>(on_root ? id : categoryId, on_root ? -1 : id,
                                              std::move(node_name), check_mark);
  // Taken before the move empties node. The pointer stays valid while children holds the node,
  // even when the vector grows.
  InterTreeNode* added = node.get();
  children.push_back(std::move(node));
  return added;
}

LeafTreeNode* InterTreeNode::AddLeaf(const OidTypeInfo& type_info, std::u16string setting_info,
                                     std::vector<int32_t> oid_list, std::u16string node_name,
                                     int32_t check_mark) {
  auto leaf = std::make_unique<LeafTreeNode>(type_info, std::move(setting_info),
                                             std::move(oid_list), this, std::move(node_name),
                                             check_mark);
  LeafTreeNode* added = leaf.get();
  children.push_back(std::move(leaf));
  // This marks the node as a page: ApplyGUIDataToTree then handles its leaves and does not go down
  // into inner children.
  hasLeaves = 1;
  return added;
}

// ---- LeafTreeNode -----------------------------------------------------------------------

LeafTreeNode::LeafTreeNode(const OidTypeInfo& type_info, std::u16string setting_info,
                           std::vector<int32_t> oid_list, const InterTreeNode* parent,
                           std::u16string node_name, int32_t check_mark)
    : TreeNode(true, std::move(node_name), check_mark),
      typeInfo(type_info),
      settingInfo(std::move(setting_info)),
      oidList(std::move(oid_list)) {
  // A text that does not parse leaves the item without a descriptor; it stays an item.
  CreateItemGUIData(settingInfo, this, parent);
}

LeafTreeNode::~LeafTreeNode() { LeafTreeNode::ReleaseContents(); }

void LeafTreeNode::ReleaseContents() { ReleaseItemGUIData(this); }

// Accepts null and a leaf without a descriptor, so a repeated call does nothing more.
void ReleaseItemGUIData(LeafTreeNode* leaf) {
  if (leaf != nullptr) leaf->guiData.reset();
}

// ---- Resolving descriptors after a read -------------------------------------------------

std::u16string PageValueKey(const InterTreeNode& page) {
  // Pages outside this category share the key "0"; within it, page 12 has the key "12".
  if (page.categoryId != kPrivateMibCategory) return u"0";
  const std::string digits = std::to_string(page.pageId);
  return std::u16string(digits.begin(), digits.end());
}

// Null has to be accepted because the recursion passes AsInner() of each child, which is null for
// a leaf.
void ApplyGUIDataToTree(InterTreeNode* node) {
  if (node == nullptr) return;
  if (node->hasLeaves == 1) {
    DescriptorResolver* resolver = Seam<DescriptorResolver>();
    // Without a resolver the leaves of this page stay as they are.
    if (resolver == nullptr) return;
    const std::u16string page_key = PageValueKey(*node);
    for (const std::unique_ptr<TreeNode>& child : node->children) {
      if (LeafTreeNode* leaf = child->AsLeaf()) resolver->ResolveItemGUIData(leaf, node, page_key);
    }
    return;
  }
  for (const std::unique_ptr<TreeNode>& child : node->children) {
    ApplyGUIDataToTree(child->AsInner());
  }
}

}  // namespace unitconf
