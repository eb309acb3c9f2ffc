// CSettingItemDlg: what every editor pane shares. A pane edits one setting item (or a group
// of them) of the current page under a value key, stores accepted values into the setting
// tree at once (the store rule below) and tells the settings form view through its commit
// notification (OnOK), which refreshes the check marks and the new-value column. Enter and
// Escape both commit; the pane stays open. A pane is a toolkit-free controller; its Qt view
// is registered by its Kind() (winkit/qt/dialog_view.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "winkit/dialog_controller.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// The title band of a pane: from client left + 10 to right - 10, top + 5 to top + 21; the
// line below it spans the whole client width, 1 pixel high.
struct PaneRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PaneRect&) const = default;
};
PaneRect PaneTitleBand(const PaneRect& client);
PaneRect PaneTitleLine(const PaneRect& client);

// True when the text is shorter than `shortest` or longer than `longest`, or its first
// character is not a letter A-Z/a-z, or a later one is neither such a letter, a digit nor "-".
bool FailsNameRule(const std::u16string& text, size_t shortest, size_t longest);
// The longest name of the name rule's checks (LDAP names, the names 351 and 352), and the
// text that refuses a name breaking the rule: its range and characters.
inline constexpr size_t kNameRuleLongest = 64;
inline constexpr char kNameRuleMessage[] = "PRO000100172";

class CSettingItemDlg : public winkit::DialogController {
 public:
  CSettingItemDlg(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key)
      : leaf(leaf), page(page), valueKey(std::move(value_key)) {}

  // The commit notification: the settings form view refreshes (check marks, new values).
  bool OnOk() override;
  // Escape commits too; the pane never closes by itself.
  void OnCancel() override { OnOk(); }
  // After a read of values has ended the view asks the pane to show the leaf again.
  virtual void RefreshFromTree() {}
  // F1 inside a pane is answered and shows nothing.
  bool OnHelp() const { return true; }

  // The view's refresh, run by every commit.
  void SetCommitHandler(std::function<void()> commit) { commit_ = std::move(commit); }

  // The first leaf of the page with that item id, or null.
  LeafTreeNode* FindPageItem(uint32_t item_id) const;
  // The store rule: setValues[key] = text; a value that differs from the read one marks the
  // leaf (changed, changedFlags[key]), and a mark is never taken back. Then the commit.
  void StoreValue(LeafTreeNode* item, const std::u16string& text);

  LeafTreeNode* leaf;        // null only for a whole-page summary pane
  InterTreeNode* page;
  std::u16string valueKey;
  std::u16string title;

 private:
  std::function<void()> commit_;
};

}  // namespace unitconf
