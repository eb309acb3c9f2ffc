// The configurator's pane maker: each kind's pane class, kinds without one yet falling back
// to the stand-in panes. The program installs it as the PaneMaker.
#pragma once

#include "unitconf/panes/pane_factory.h"

namespace unitconf {

class EditorPanes : public PaneMaker {
 public:
  std::unique_ptr<CSettingItemDlg> MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                            const std::u16string& value_key,
                                            const PanePartners& partners) override;

 private:
  StandInPanes standIns_;
};

}  // namespace unitconf
