/*
 * Keeps the check marks of the setting tree consistent between pages, their items and item groups,
 * and works out which check box image a row or page shows. Marks live in the checked fields of the
 * tree nodes, and the functions here pass them down from page to item or up from item to page.
 * SetPageCheck is the entry for a page: it sets the mark and hands over to one of the two Carry
 * functions. A guard page whose values are not read yet gets only its own mark; the caller is told
 * to wait, and its items follow after the read.
 */
#include "unitconf/panes/check_marks.h"

#include <string>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"

namespace unitconf {

namespace {

constexpr uint32_t kPrivateMibPortItem = 204;
constexpr int32_t kGuardCarrierPage = 22;
constexpr int32_t kGuardCompanionPage = 24;
constexpr int32_t kGuardPages[] = {13, 23, 26, 29};

bool RepeatedGuiType(int16_t gui_type) { return gui_type == 71 || (gui_type >= 89 && gui_type <= 94); }

bool HoldsLeaves(const InterTreeNode* node) { return node != nullptr && node->hasLeaves == 1; }

// Looks at direct children only, and a null tab gives null, so callers can pass on a tab they did
// not find.
InterTreeNode* ChildPage(InterTreeNode* tab, int32_t page_id) {
  if (tab == nullptr) return nullptr;
  for (auto& child : tab->children) {
    InterTreeNode* page = child->AsInner();
    if (page != nullptr && page->pageId == page_id) return page;
  }
  return nullptr;
}

// The last of the guard pages found on the tab, in the order 13, 23, 26, 29.
InterTreeNode* LastGuardPage(InterTreeNode* tab) {
  InterTreeNode* last = nullptr;
  for (int32_t id : kGuardPages) {
    if (InterTreeNode* page = ChildPage(tab, id)) last = page;
  }
  return last;
}

// A member leads to its master first, so a change to one item of a group checks the master and all
// its members. Items outside a group are left alone.
void CheckGroupOf(LeafTreeNode* leaf) {
  LeafTreeNode* master = leaf->groupRole == kGroupMaster ? leaf
                         : leaf->groupRole == kGroupMember ? leaf->groupMaster
                                                           : nullptr;
  if (master == nullptr) return;
  master->checked = 1;
  for (LeafTreeNode* member : master->groupMembers) {
    if (member != nullptr) member->checked = 1;
  }
}

}  // namespace

// Private MIB items are keyed by their page, so page 12 gives "12"; item 204 and the items of
// other categories share the key "0", as does a null page.
std::u16string EditStateKey(const LeafTreeNode* leaf, const InterTreeNode* page) {
  if (page == nullptr || page->categoryId != kPrivateMibCategory || leaf->ItemId() == kPrivateMibPortItem) {
    return u"0";
  }
  std::u16string key;
  // Widening char by char is enough because to_string yields only ASCII digits and a sign.
  for (char c : std::to_string(page->pageId)) key += static_cast<char16_t>(c);
  return key;
}

namespace {

bool ReadOnlyUnder(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key) {
  SettingModel* model = Seam<SettingModel>();
  // Without a model nothing counts as read-only, so rows keep their check boxes and take page
  // marks.
  if (model == nullptr) return false;
  const int32_t state = model->GetItemEditState(leaf, page, key);
  return state == kReadOnly || state == kNotSent || state == kHiddenItem;
}

}  // namespace

bool IsReadOnlyItem(LeafTreeNode* leaf, InterTreeNode* page) {
  return ReadOnlyUnder(leaf, page, EditStateKey(leaf, page));
}

int RowCheckImage(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& value_key) {
  // A row is judged by its own value (a repeated row's key is its row number).
  if (ReadOnlyUnder(leaf, page, value_key)) return kNoCheckBox;
  // Rows of a repeated item share one leaf and so one mark; only row "1" shows the box, or the
  // same mark would appear on every row.
  if (RepeatedGuiType(leaf->GuiType()) && value_key != u"1") return kNoCheckBox;
  // A member has no box of its own because its mark follows the master's, see ApplyItemCheck.
  if (leaf->groupRole == kGroupMember) return kNoCheckBox;
  return leaf->checked == 1 ? kChecked : kUnchecked;
}

int PageCheckImage(const InterTreeNode* node) {
  if (SettingTables().PagesWithoutCheckBox.count({node->categoryId, node->pageId}) != 0) return kNoCheckBox;
  return node->checked == 1 ? kChecked : kUnchecked;
}

// Only ever clears the mark: a checked row does not check the page here, and pages without leaves
// keep what they have.
void UncheckPageWithoutCheckedRows(InterTreeNode* page, bool any_row_checked) {
  if (!any_row_checked && HoldsLeaves(page)) page->checked = 0;
}

void CheckChangedItems(InterTreeNode* page) {
  if (!HoldsLeaves(page)) return;
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr || leaf->changed != 1) continue;
    leaf->checked = 1;
    // The change is used up here; left at 1, the next call would check the item again even if it
    // had been unchecked in between.
    leaf->changed = 0;
    CheckGroupOf(leaf);
    page->checked = 1;
  }
}

// Read-only items keep the mark they had, both when the page is checked and when it is unchecked.
void ApplyPageCheck(InterTreeNode* node) {
  if (node == nullptr) return;
  for (auto& child : node->children) {
    if (LeafTreeNode* leaf = child->AsLeaf()) {
      if (!IsReadOnlyItem(leaf, node)) leaf->checked = node->checked;
    } else if (InterTreeNode* page = child->AsInner()) {
      // The child's mark must be set before the recursion, which reads it as the mark to hand
      // further down.
      page->checked = node->checked;
      ApplyPageCheck(page);
    }
  }
}

void ApplyItemCheck(LeafTreeNode* leaf, InterTreeNode* page, bool checked) {
  const int32_t mark = checked ? 1 : 0;
  if (leaf->groupRole == kGroupMaster) {
    for (LeafTreeNode* member : leaf->groupMembers) {
      if (member != nullptr) member->checked = mark;
    }
  }
  leaf->checked = mark;
  // Unchecking an item leaves the page's mark alone, since other rows may still be checked;
  // UncheckPageWithoutCheckedRows clears it once none is.
  if (checked && page != nullptr) page->checked = 1;
}

bool IsUserFuncGuardPage(const InterTreeNode* page) {
  if (page == nullptr || page->categoryId != kDeviceCategory) return false;
  for (int32_t id : kGuardPages) {
    if (page->pageId == id) return true;
  }
  return false;
}

// The two output parameters are written only when the result is kWaitForRead, and
// group_check_pending only for the guard group, so the caller must initialise them.
PageCheckEnd SetPageCheck(InterTreeNode* node, InterTreeNode* tab, bool checked,
                          InterTreeNode** guard_page_to_read, bool* group_check_pending) {
  const int32_t mark = checked ? 1 : 0;
  if (node->checked == mark) return PageCheckEnd::kUnchanged;
  // Set before the hand-over, because both Carry functions take the mark from the node and not
  // from a parameter.
  node->checked = mark;
  if (node->categoryId == kDeviceCategory && node->pageId == kGuardCarrierPage) {
    return CarryGuardGroupCheck(node, tab, guard_page_to_read, group_check_pending);
  }
  return CarryPageCheck(node, guard_page_to_read);
}

// Pages 22 and 24 and one guard page are checked as a unit. With guard pages 13 and 26 on the tab,
// 26 is the one that takes the mark.
PageCheckEnd CarryGuardGroupCheck(InterTreeNode* carrier, InterTreeNode* tab, InterTreeNode** guard_page_to_read,
                                  bool* group_check_pending) {
  const int32_t mark = carrier->checked;
  for (int32_t id : {kGuardCarrierPage, kGuardCompanionPage}) {
    if (InterTreeNode* page = ChildPage(tab, id)) {
      page->checked = mark;
      ApplyPageCheck(page);
    }
  }
  InterTreeNode* guard = LastGuardPage(tab);
  if (guard == nullptr) return PageCheckEnd::kNoGuardPage;
  guard->checked = mark;
  // The guard page itself is already marked at this point; only the step down to its items waits
  // for the read.
  if (guard->valuesRead == 0) {
    *group_check_pending = true;
    *guard_page_to_read = guard;
    return PageCheckEnd::kWaitForRead;
  }
  ApplyPageCheck(guard);
  return PageCheckEnd::kApplied;
}

PageCheckEnd CarryPageCheck(InterTreeNode* page, InterTreeNode** guard_page_to_read) {
  if (IsUserFuncGuardPage(page) && page->valuesRead == 0) {
    *guard_page_to_read = page;
    return PageCheckEnd::kWaitForRead;
  }
  ApplyPageCheck(page);
  return PageCheckEnd::kApplied;
}

// Finishes a group check once the guard page has been read. It hands down the mark the page
// already carries and stops at the first guard page found under a device tab.
void ApplyPendingGroupCheck(InterTreeNode* root) {
  if (root == nullptr) return;
  for (auto& child : root->children) {
    InterTreeNode* tab = child->AsInner();
    if (tab == nullptr || tab->categoryId != kDeviceCategory) continue;
    for (int32_t id : kGuardPages) {
      if (InterTreeNode* page = ChildPage(tab, id)) {
        ApplyPageCheck(page);
        return;
      }
    }
  }
}

}  // namespace unitconf
