/*
 * Chooses and builds the editor pane for a tree item. MakeItemPane gets the kind from
 * GetItemDlgKind, lets FindPanePartners collect the related items and the guard mode for that
 * kind, and hands the result to the maker in use. Without an item, a page, a kind in range or a
 * needed partner the result is null instead of a pane. The order of partners->items depends on the
 * kind, so a change to a list here concerns the pane that receives it.
 */
#include "unitconf/panes/pane_factory.h"

#include "unitconf/items/item_descriptors.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "unitconf/values/item_output_mode.h"

namespace unitconf {

namespace {

constexpr int32_t kOldNotificationCategory = 11;
constexpr int32_t kOldNotificationPage = 12;
constexpr uint32_t kSecurePrintSecondMember = 310;
constexpr uint32_t kSecurePrintFirstMember = 312;

// Null for an item outside a group. MemberOf accepts that null and passes it on, so a missing
// group needs no test of its own: AllFound meets the null at the end.
LeafTreeNode* MasterOf(LeafTreeNode* leaf) {
  if (leaf->groupRole == kGroupMaster) return leaf;
  return leaf->groupRole == kGroupMember ? leaf->groupMaster : nullptr;
}

LeafTreeNode* MemberOf(LeafTreeNode* master, size_t n) {
  return master != nullptr && n < master->groupMembers.size() ? master->groupMembers[n] : nullptr;
}

LeafTreeNode* PageItem(InterTreeNode* page, int32_t item_id) {
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    // Compared in 64 bits, so a negative companion id cannot match a large unsigned item id.
    if (item != nullptr && static_cast<int64_t>(item->ItemId()) == item_id) return item;
  }
  return nullptr;
}

// An empty list passes, which is how the kinds without partners still get their pane.
bool AllFound(const std::vector<LeafTreeNode*>& items) {
  for (LeafTreeNode* item : items) {
    if (item == nullptr) return false;
  }
  return true;
}

// Kind 22: member 1, member 0 and the master, seen from the leaf's place in the group.
std::vector<LeafTreeNode*> SecurePrintGroup(LeafTreeNode* leaf) {
  LeafTreeNode* master = MasterOf(leaf);
  // The list has the same order from whichever item the pane is opened: with 310 as member 0 and
  // 312 as member 1 it is 312, 310, master. An ungrouped item with another id gives a single null,
  // which AllFound refuses.
  if (leaf->groupRole == kGroupMaster) return {MemberOf(leaf, 1), MemberOf(leaf, 0), leaf};
  if (leaf->ItemId() == kSecurePrintSecondMember) return {MemberOf(master, 1), leaf, master};
  if (leaf->ItemId() == kSecurePrintFirstMember) return {leaf, MemberOf(master, 0), master};
  return {nullptr};
}

}  // namespace

bool FindPanePartners(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page, PanePartners* partners) {
  // Reset first, so a reused struct carries nothing over from an earlier kind.
  // minimumPasswordLength is left alone; MakeItemPane fills it afterwards.
  partners->items.clear();
  partners->guardMode = 0;
  if (leaf == nullptr || page == nullptr) return false;
  LeafTreeNode* master = MasterOf(leaf);
  switch (kind) {
    case 9: {
      if (page->categoryId != kOldNotificationCategory || page->pageId != kOldNotificationPage) return false;
      const auto* data = DescriptorAs<NotificationOld_ItemGUIData>(leaf->guiData.get());
      if (data == nullptr || data->companionItemIds.size() < 3) return false;
      partners->items = {leaf};
      for (size_t i = 0; i < 3; ++i) partners->items.push_back(PageItem(page, data->companionItemIds[i]));
      break;
    }
    case 10:
      // Opened from a member, the pane edits that member with its master.
      partners->items = {master, leaf->groupRole == kGroupMember ? leaf : MemberOf(master, 0)};
      break;
    case 12:
    case 23:
      partners->items = {master, MemberOf(master, 0)};
      break;
    case 11:
      partners->items = {master, MemberOf(master, 0), MemberOf(master, 1), MemberOf(master, 2)};
      break;
    case 22:
      partners->items = SecurePrintGroup(leaf);
      break;
    case 17: partners->guardMode = 1; break;
    case 18: partners->guardMode = 2; break;
    case 20: partners->guardMode = 3; break;
    case 21: partners->guardMode = 31; break;
    default: break;
  }
  return AllFound(partners->items);
}

PaneMaker& PaneMakerInUse() {
  // Static because the function returns a reference, which has to stay valid after the call.
  static EditorPanes own_panes;
  PaneMaker* installed = Seam<PaneMaker>();
  return installed != nullptr ? *installed : own_panes;
}

std::unique_ptr<CSettingItemDlg> MakeItemPane(LeafTreeNode* leaf, InterTreeNode* page,
                                              const std::u16string& value_key,
                                              int32_t minimum_password_length) {
  if (leaf == nullptr || page == nullptr) return nullptr;
  const int32_t kind = GetItemDlgKind(leaf, page, value_key);
  if (kind < kFirstPaneKind || kind > kLastPaneKind) return nullptr;
  PanePartners partners;
  if (!FindPanePartners(kind, leaf, page, &partners)) return nullptr;
  partners.minimumPasswordLength = minimum_password_length;
  return PaneMakerInUse().MakePane(kind, leaf, page, value_key, partners);
}

}  // namespace unitconf
