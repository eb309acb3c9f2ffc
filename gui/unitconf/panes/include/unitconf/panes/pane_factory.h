// The pane factory: the settings form view asks it for the pane of a selected row. The kind
// is GetItemDlgKind of the leaf, page and value key (1 to 24; any other kind has no pane);
// the kind's partner items are looked up as the factory table gives them (a kind whose
// partners are missing has no pane); then the pane maker in use makes the pane: the installed
// PaneMaker, else the configurator's own panes (EditorPanes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

inline constexpr int32_t kFirstPaneKind = 1;
inline constexpr int32_t kLastPaneKind = 24;

// What a kind's pane is made with besides leaf, page and key.
struct PanePartners {
  std::vector<LeafTreeNode*> items;   // partner leaves in the table's order
  int32_t guardMode = 0;              // kinds 17, 18, 20, 21: 1, 2, 3, 31
  int32_t minimumPasswordLength = 0;  // kind 3: the view's value of item 625
};

// The partners of a kind; false when the kind needs partners that are missing (no pane).
bool FindPanePartners(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page, PanePartners* partners);

// Seam: makes the pane of a kind. Tests install their own; EditorPanes otherwise.
class PaneMaker {
 public:
  virtual ~PaneMaker() = default;
  virtual std::unique_ptr<CSettingItemDlg> MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                                    const std::u16string& value_key,
                                                    const PanePartners& partners) = 0;
};

// The installed PaneMaker, else the configurator's own panes.
PaneMaker& PaneMakerInUse();

// The pane of a row, or null (kind outside 1 to 24, partners missing).
std::unique_ptr<CSettingItemDlg> MakeItemPane(LeafTreeNode* leaf, InterTreeNode* page,
                                              const std::u16string& value_key,
                                              int32_t minimum_password_length = 0);

}  // namespace unitconf
