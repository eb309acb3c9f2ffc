// The configurator's pane maker: each kind's pane class (kinds 1 to 24; any other kind has
// no pane). It is the maker in use unless a test installs its own PaneMaker.
#pragma once

#include "unitconf/panes/pane_factory.h"

namespace unitconf {

class EditorPanes : public PaneMaker {
 public:
  std::unique_ptr<CSettingItemDlg> MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                            const std::u16string& value_key,
                                            const PanePartners& partners) override;
};

}  // namespace unitconf
