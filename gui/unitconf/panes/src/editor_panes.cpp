/*
 * Turns a pane kind number into the matching editor pane object. Most kinds need only the item,
 * its page and the value key; the rest also take related items, a minimum password length or a
 * guard mode from the partners structure. The caller owns the pane it gets back.
 */
#include "unitconf/panes/editor_panes.h"

#include "unitconf/panes/button_pane.h"
#include "unitconf/panes/choice_panes.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/feature_dialog_panes.h"
#include "unitconf/panes/ipv4_filtering_pane.h"
#include "unitconf/panes/ldap_attribute_panes.h"
#include "unitconf/panes/list_pane.h"
#include "unitconf/panes/notification_panes.h"
#include "unitconf/panes/one_edit_pane.h"
#include "unitconf/panes/panel_lock_pane.h"
#include "unitconf/panes/password_panes.h"
#include "unitconf/panes/read_only_pane.h"
#include "unitconf/panes/secure_print_pane.h"

namespace unitconf {

// The partner items are indexed without a size check, so the caller must fill the list for the
// kind: four entries for kinds 9 and 11, three for 22, and two for 10, 12 and 23. The order of the
// entries matters too, since each position has a fixed role in the constructor.
std::unique_ptr<CSettingItemDlg> EditorPanes::MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                                       const std::u16string& value_key,
                                                       const PanePartners& partners) {
  const std::vector<LeafTreeNode*>& p = partners.items;
  switch (kind) {
    case 1: return std::make_unique<CSettingItemDlg_OneEdit>(leaf, page, value_key);
    case 2: return std::make_unique<CSettingItemDlg_ReadOnlyEdit>(leaf, page, value_key);
    case 3: return std::make_unique<CSettingItemDlg_TwoEdit>(leaf, page, value_key, partners.minimumPasswordLength);
    case 4: return std::make_unique<CSettingItemDlg_Radio>(leaf, page, value_key);
    case 5: return std::make_unique<CSettingItemDlg_List>(leaf, page, value_key);
    case 6: return std::make_unique<CSettingItemDlg_Slider>(leaf, page, value_key);
    case 7: return std::make_unique<CSettingItemDlg_Button>(leaf, page, value_key);
    case 8: return std::make_unique<CSettingItemDlg_Time>(leaf, page, value_key);
    case 9: return std::make_unique<CSettingItemDlg_OldNotification_TypeError>(leaf, page, value_key, std::array{p[0], p[1], p[2], p[3]});
    // The two partners go in reversed, second entry first, unlike the other kinds.
    case 10: return std::make_unique<CSettingItemDlg_NewNotification_TypeError>(leaf, page, value_key, p[1], p[0]);
    case 11: return std::make_unique<CSettingItemDlg_LDAP_AttSearchKey>(leaf, page, value_key, std::array{p[0], p[1], p[2], p[3]});
    case 12: return std::make_unique<CSettingItemDlg_LDAP_AttOptional>(leaf, page, value_key, p[0], p[1]);
    case 13: return std::make_unique<CSettingItemDlg_PanelLock>(leaf, page, value_key);
    case 14: return std::make_unique<CSettingItemDlg_WirelessGeneral>(leaf, page, value_key);
    case 15: return std::make_unique<CSettingitemDlg_WepKey>(leaf, page, value_key);
    case 16: return std::make_unique<IPv4Filtering>(leaf, page, value_key);
    // Kinds 17, 18, 20 and 21 build the same class with the same arguments; what sets them apart
    // is the guardMode the caller supplies, which later selects the dialog.
    case 17: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 18: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 19: return std::make_unique<CSettingItemDlg_Wired_802_1x>(leaf, page, value_key);
    case 20: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 21: return std::make_unique<CSettingItemDlg_UserFuncGuard>(leaf, page, value_key, partners.guardMode);
    case 22: return std::make_unique<CSettingItemDlg_SecurePrintJob>(p[0], p[1], p[2], leaf, page, value_key);
    // The first partner is the radio choice and the second its number. The pane keeps these
    // pointers, so both items must outlive it.
    case 23: return std::make_unique<CSettingItemDlg_RadioEdit>(p[0], p[1], leaf, page, value_key);
    case 24: return std::make_unique<CSettingItemDlg_Time2>(leaf, page, value_key);
    // An unknown kind is not an error here, so the caller has to test the result for null.
    default: return nullptr;
  }
}

}  // namespace unitconf
