#include "unitconf/panes/editor_panes.h"

#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/feature_dialog_panes.h"
#include "unitconf/panes/ipv4_filtering_pane.h"
#include "unitconf/panes/ldap_attribute_panes.h"
#include "unitconf/panes/notification_panes.h"
#include "unitconf/panes/password_panes.h"

namespace unitconf {

std::unique_ptr<CSettingItemDlg> EditorPanes::MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                                       const std::u16string& value_key,
                                                       const PanePartners& partners) {
  const std::vector<LeafTreeNode*>& p = partners.items;
  switch (kind) {
    case 3: return std::make_unique<CSettingItemDlg_TwoEdit>(leaf, page, value_key, partners.minimumPasswordLength);
    case 8: return std::make_unique<CSettingItemDlg_Time>(leaf, page, value_key);
    case 9: return std::make_unique<CSettingItemDlg_OldNotification_TypeError>(leaf, page, value_key, std::array{p[0], p[1], p[2], p[3]});
    case 10: return std::make_unique<CSettingItemDlg_NewNotification_TypeError>(leaf, page, value_key, p[1], p[0]);
    case 11: return std::make_unique<CSettingItemDlg_LDAP_AttSearchKey>(leaf, page, value_key, std::array{p[0], p[1], p[2], p[3]});
    case 12: return std::make_unique<CSettingItemDlg_LDAP_AttOptional>(leaf, page, value_key, p[0], p[1]);
    case 14: return std::make_unique<CSettingItemDlg_WirelessGeneral>(leaf, page, value_key);
    case 15: return std::make_unique<CSettingitemDlg_WepKey>(leaf, page, value_key);
    case 16: return std::make_unique<IPv4Filtering>(leaf, page, value_key);
    case 17: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 18: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 19: return std::make_unique<CSettingItemDlg_Wired_802_1x>(leaf, page, value_key);
    case 20: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 21: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 24: return std::make_unique<CSettingItemDlg_Time2>(leaf, page, value_key);
    default: return standIns_.MakePane(kind, leaf, page, value_key, partners);
  }
}

}  // namespace unitconf
