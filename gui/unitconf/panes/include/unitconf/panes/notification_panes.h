// The error-type panes of the device's own notifications.
// CSettingItemDlg_OldNotification_TypeError (kind 9, page 12 of category 11): one item holds a
// bit mask of error types, three partner items of the page name its other bits; four check
// boxes, whose on values (each item's two-choice `value1`) add up to the stored mask.
// CSettingItemDlg_NewNotification_TypeError (kind 10): an item group whose member chooses the
// error type from its list and whose master holds a count of 1 to 999, which error types 1
// and 2 do without.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

inline constexpr int kErrorTypeBoxes = 4;

struct ErrorMaskState {
  std::u16string heading;                                // static 1061
  std::array<std::u16string, kErrorTypeBoxes> labels;    // 1044, 1046, 1045, 1047 from the top
  std::array<int32_t, kErrorTypeBoxes> checks{};
};

class CSettingItemDlg_OldNotification_TypeError : public CSettingItemDlg {
 public:
  // `items`: the mask item and its three partners, in the order of its companion ids.
  CSettingItemDlg_OldNotification_TypeError(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key,
                                            std::array<LeafTreeNode*, kErrorTypeBoxes> items);
  std::string Kind() const override { return "unitconf-pane-error-mask"; }
  void OnInitDialog() override;
  // A check box clicked (the view has put the four states into the state).
  void OnCheckClicked();

  const std::array<LeafTreeNode*, kErrorTypeBoxes> items;
  ErrorMaskState state;
};

inline constexpr int32_t kFewestNotifications = 1;
inline constexpr int32_t kMostNotifications = 999;

struct ErrorCountState {
  std::u16string heading;
  std::vector<std::u16string> types;   // list 1024
  int32_t selected = 0;
  std::u16string count;                // edit 1125
  std::u16string countLabel;           // static 1048
  bool countEnabled = true;            // edit 1125 and spin 1021
};

class CSettingItemDlg_NewNotification_TypeError : public CSettingItemDlg {
 public:
  CSettingItemDlg_NewNotification_TypeError(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key,
                                            LeafTreeNode* type_item, LeafTreeNode* count_item);
  std::string Kind() const override { return "unitconf-pane-error-count"; }
  void OnInitDialog() override;
  // The selection changed or the count was edited (the view has put both into the state).
  void OnChanged();

  LeafTreeNode* const typeItem;
  LeafTreeNode* const countItem;
  ErrorCountState state;

 private:
  int32_t SelectedValue() const;
  void ShowCountFor(int32_t value, const char16_t* format);
};

}  // namespace unitconf
