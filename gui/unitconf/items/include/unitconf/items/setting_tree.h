// The setting tree: the root, category nodes (10 device settings, 11 network interface,
// 15 private-MIB pages, 17 wireless), page nodes and setting items (leaves) of the open
// devices, with the values read, the values set and the results of the last read or send.
//
// Ownership: every node is owned by one parent through `children`; the root by the shell's
// document. A leaf owns its descriptor. Group links point to leaves of the same page and own
// nothing. The tree has no lock: a worker builds and reads it while the window thread leaves
// it alone, and the window thread changes it only while no worker runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oidcatalog/oid_layouts.h"
#include "unitconf/items/item_descriptors.h"

namespace unitconf {

// Categories (`categoryId`, the "FuncID" of command and settings files).
inline constexpr int32_t kRootCategory = -1;
inline constexpr int32_t kDeviceCategory = 10;
inline constexpr int32_t kNetworkCategory = 11;
inline constexpr int32_t kPrivateMibCategory = 15;
inline constexpr int32_t kWirelessCategory = 17;

// Result statuses of a leaf before any answer line was read.
inline constexpr int32_t kNoResultYet = 9;

// Group roles.
inline constexpr int32_t kNoGroup = 0;
inline constexpr int32_t kGroupMaster = 1000;
inline constexpr int32_t kGroupMember = 1001;

// Value maps keyed by value key ("0", a row index, a page number); std::map of 16-bit text
// iterates in ascending order of the keys' code units, the order the command and settings
// files list values in.
using ValueTexts = std::map<std::u16string, std::u16string>;
using ValueFlags = std::map<std::u16string, int32_t>;

class InterTreeNode;
class LeafTreeNode;

class TreeNode {
 public:
  virtual ~TreeNode() = default;
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;

  // Releases what the node owns: every child of an InterTreeNode, a leaf's descriptor.
  virtual void ReleaseContents() {}

  bool IsLeaf() const { return isLeaf_; }
  // The node as a leaf or as an inner node; null when it is the other kind.
  LeafTreeNode* AsLeaf();
  const LeafTreeNode* AsLeaf() const;
  InterTreeNode* AsInner();
  const InterTreeNode* AsInner() const;

  std::u16string name;   // display name of a category or page; empty for the root and items
  int32_t checked = 0;   // 1: the node takes part in sending and in saving checked settings

 protected:
  TreeNode(bool is_leaf, std::u16string node_name, int32_t check_mark)
      : name(std::move(node_name)), checked(check_mark), isLeaf_(is_leaf) {}

 private:
  const bool isLeaf_;
};

class InterTreeNode : public TreeNode {
 public:
  // The document makes the root with (-1, -1, empty name, 0).
  InterTreeNode(int32_t category_id, int32_t page_id, std::u16string node_name,
                int32_t check_mark);
  ~InterTreeNode() override;

  void ReleaseContents() override;

  // Appends a new node: on the root (category -1) the category `id`; on any other node the
  // page `id` of this node's category.
  InterTreeNode* AddChildNode(int32_t id, std::u16string node_name, int32_t check_mark);
  // Appends a new leaf made with this node as its parent, and sets hasLeaves.
  LeafTreeNode* AddLeaf(const OidTypeInfo& type_info, std::u16string setting_info,
                        std::vector<int32_t> oid_list, std::u16string node_name,
                        int32_t check_mark);

  int32_t categoryId;
  int32_t pageId;
  // In order of insertion, the order in which views show them and files list them. A node
  // with hasLeaves 1 (a page) holds only leaves; otherwise only inner nodes.
  std::vector<std::unique_ptr<TreeNode>> children;
  int32_t hasLeaves = 0;
  int32_t valuesRead = 0;  // 1 once the page's values have been read from the device
  // The name the catalog gives the page's help ("network_mail"); empty when it names none.
  std::string helpName;
};

class LeafTreeNode : public TreeNode {
 public:
  // Makes a leaf and its descriptor (CreateItemGUIData with the text, this leaf and
  // `parent`, whose categoryId chooses among the GUI type 79 classes). The leaf is not put
  // into `parent`: the feature dialogs make stand-alone leaves this way.
  LeafTreeNode(const OidTypeInfo& type_info, std::u16string setting_info,
               std::vector<int32_t> oid_list, const InterTreeNode* parent,
               std::u16string node_name, int32_t check_mark);
  ~LeafTreeNode() override;

  void ReleaseContents() override;

  // The catalog type record, in the catalog's order; the accessors name its fields.
  OidTypeInfo typeInfo;
  uint32_t ItemId() const { return typeInfo.itemId; }
  int16_t ValueType() const { return typeInfo.firstNumber; }
  int16_t TypeField2() const { return typeInfo.secondNumber; }
  int16_t GuiType() const { return typeInfo.valueType; }
  int16_t MaxLength() const { return typeInfo.fourthNumber; }
  uint32_t TypeField5() const { return typeInfo.fifthNumber; }

  ValueTexts readValues;   // as last read from the device
  ValueFlags setFlags;     // 1: the key's set value is to be sent
  ValueFlags changedFlags; // 1: a set value is pending (a read keeps it)
  int32_t readOk = 0;      // the last read answered the item with status 0 and a value
  int32_t changed = 0;     // the user changed a value of the item
  ValueTexts setValues;    // the values the user set: what a send writes
  std::unique_ptr<ItemGUIData> guiData;  // null: no descriptor for the GUI type or text
  std::u16string settingInfo;            // the catalog text without CR and LF
  std::vector<int32_t> oidList;          // the selection list (0-based choice numbers)
  int32_t resultStatus = kNoResultYet;   // status of the last answer line
  int32_t combinedStatus = kNoResultYet; // worst status: 5, then -1, then 3, then 0
  int32_t groupRole = kNoGroup;
  int32_t extraFlag = 0;    // set by the panes on three group members whose send counts then
  std::vector<LeafTreeNode*> groupMembers;  // masters only; not owned
  LeafTreeNode* groupMaster = nullptr;      // members only; not owned
};

// Deletes the leaf's descriptor and clears guiData.
void ReleaseItemGUIData(LeafTreeNode* leaf);

// The value key of a page's items: the page number on a category-15 page, else "0".
std::u16string PageValueKey(const InterTreeNode& page);

// Resolves the descriptor of every leaf below `node` against the values its page now holds,
// through the installed DescriptorResolver (nothing happens while none is installed); each
// leaf is handed over with its page and PageValueKey(page). Called after a device read.
void ApplyGUIDataToTree(InterTreeNode* node);

}  // namespace unitconf
