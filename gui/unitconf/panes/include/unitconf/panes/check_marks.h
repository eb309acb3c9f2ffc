// The check marks of the settings form view's page tree and item list. Marks live in the
// setting tree only (`checked` of leaves, pages and categories); the controls' images are
// recomputed from it. These are the toolkit-free rules: which rows and pages show a check
// box, how an edited item checks itself with its group and page, how a page's mark goes to
// its items, and how a mark on page 22 of the device settings reaches pages 24 and the
// tab's last user-function-guard page, waiting for that page's read when it was never read.
#pragma once

#include <cstdint>
#include <string>

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// State images of the tree and list: no check box, unchecked, checked.
inline constexpr int kNoCheckBox = 0;
inline constexpr int kUnchecked = 1;
inline constexpr int kChecked = 2;

// The value key an item's edit state is asked with: the page number on category-15 pages
// (item 204 excepted), else "0".
std::u16string EditStateKey(const LeafTreeNode* leaf, const InterTreeNode* page);
// Edit state 1, 2 or 3 (through the SettingModel seam; no model: editable).
bool IsReadOnlyItem(LeafTreeNode* leaf, InterTreeNode* page);

// A row's image: none for read-only items, for rows of GUI types 71 and 89 to 94 other than
// the first repetition (value key "1"), and for group members; else by `checked`.
int RowCheckImage(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& value_key);
// A page's image in the tree: none for the pages without a check box, else by `checked`.
int PageCheckImage(const InterTreeNode* node);
// After the rows' images: a page with leaves and no checked row is unchecked.
void UncheckPageWithoutCheckedRows(InterTreeNode* page, bool any_row_checked);

// Every leaf of the page edited since the last refresh (`changed`) is checked with its
// group and the page; `changed` is cleared.
void CheckChangedItems(InterTreeNode* page);
// The node's mark to every editable leaf below it (pages below a category too).
void ApplyPageCheck(InterTreeNode* node);
// A row's check box: a master carries its members; a checked item checks its page.
void ApplyItemCheck(LeafTreeNode* leaf, InterTreeNode* page, bool checked);

// What a page's check change asks of the view.
enum class PageCheckEnd {
  kUnchanged,      // the mark did not change: only the images are refreshed
  kApplied,        // carried to the items: refresh the images
  kNoGuardPage,    // page 22 without a user-function-guard page on its tab: nothing more
  kWaitForRead,    // an unread guard page: pending read mode 4, read the tab (WM_APP+116)
};
// The user-function-guard pages of the device settings.
bool IsUserFuncGuardPage(const InterTreeNode* page);
// `node` takes its new mark from the tree; `tab` is its category node. A changed mark is
// carried by CarryGuardGroupCheck (page 22 of the device settings) or CarryPageCheck (any
// other page). *guard_page_to_read gets the unread guard page (kWaitForRead).
PageCheckEnd SetPageCheck(InterTreeNode* node, InterTreeNode* tab, bool checked,
                          InterTreeNode** guard_page_to_read, bool* group_check_pending);
// Page 22's mark goes to pages 22 and 24 of `tab` and to the tab's last guard page; an unread
// guard page sets *group_check_pending (the view carries the mark at hint 103).
PageCheckEnd CarryGuardGroupCheck(InterTreeNode* carrier, InterTreeNode* tab, InterTreeNode** guard_page_to_read,
                                  bool* group_check_pending);
// Any other page's mark goes to its items, unless it is a guard page not read yet.
PageCheckEnd CarryPageCheck(InterTreeNode* page, InterTreeNode** guard_page_to_read);

// Hint 103 after a page-22 check that waited: the first user-function-guard page of the
// device settings takes its items' marks.
void ApplyPendingGroupCheck(InterTreeNode* root);

}  // namespace unitconf
