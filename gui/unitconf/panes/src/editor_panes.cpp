#include "unitconf/panes/editor_panes.h"

#include "unitconf/panes/button_pane.h"
#include "unitconf/panes/feature_dialog_panes.h"

namespace unitconf {

std::unique_ptr<CSettingItemDlg> EditorPanes::MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                                       const std::u16string& value_key,
                                                       const PanePartners& partners) {
  switch (kind) {
    case 7: return std::make_unique<CSettingItemDlg_Button>(leaf, page, value_key);
    case 14: return std::make_unique<CSettingItemDlg_WirelessGeneral>(leaf, page, value_key);
    case 17: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 18: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 19: return std::make_unique<CSettingItemDlg_Wired_802_1x>(leaf, page, value_key);
    case 20: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 21: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    default: return standIns_.MakePane(kind, leaf, page, value_key, partners);
  }
}

}  // namespace unitconf
