#include "unitconf/panes/editor_panes.h"

#include "unitconf/panes/choice_panes.h"
#include "unitconf/panes/feature_dialog_panes.h"
#include "unitconf/panes/list_pane.h"
#include "unitconf/panes/one_edit_pane.h"
#include "unitconf/panes/panel_lock_pane.h"
#include "unitconf/panes/read_only_pane.h"
#include "unitconf/panes/secure_print_pane.h"

namespace unitconf {

std::unique_ptr<CSettingItemDlg> EditorPanes::MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                                       const std::u16string& value_key,
                                                       const PanePartners& partners) {
  const std::vector<LeafTreeNode*>& items = partners.items;
  switch (kind) {
    case 1: return std::make_unique<CSettingItemDlg_OneEdit>(leaf, page, value_key);
    case 2: return std::make_unique<CSettingItemDlg_ReadOnlyEdit>(leaf, page, value_key);
    case 4: return std::make_unique<CSettingItemDlg_Radio>(leaf, page, value_key);
    case 5: return std::make_unique<CSettingItemDlg_List>(leaf, page, value_key);
    case 6: return std::make_unique<CSettingItemDlg_Slider>(leaf, page, value_key);
    case 13: return std::make_unique<CSettingItemDlg_PanelLock>(leaf, page, value_key);
    case 14: return std::make_unique<CSettingItemDlg_WirelessGeneral>(leaf, page, value_key);
    case 17: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 18: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 19: return std::make_unique<CSettingItemDlg_Wired_802_1x>(leaf, page, value_key);
    case 20: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 21: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 22: return std::make_unique<CSettingItemDlg_SecurePrintJob>(items[0], items[1], items[2], leaf, page, value_key);
    case 23: return std::make_unique<CSettingItemDlg_RadioEdit>(items[0], items[1], leaf, page, value_key);
    default: return standIns_.MakePane(kind, leaf, page, value_key, partners);
  }
}

}  // namespace unitconf
