/*
 * Builds the requested network dialog on the stack, runs it modally and returns winkit::RunModal's
 * result to the caller. The dialog lives just for that call, while page and records stay the
 * caller's.
 */
#include "unitconf/dialogs/network_feature_dialogs.h"

#include "unitconf/dialogs/mail_test_dlg.h"
#include "unitconf/dialogs/wired_8021x_dlg.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "winkit/interaction.h"

namespace unitconf {

int NetworkFeatureDialogs::RunMailTest(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                                       const DeviceRecord& record, const std::u16string& device_id, ParentWindow*) {
  CSettingDlg_MailTest dialog(leaf, page, key, record, device_id);
  return winkit::RunModal(dialog);
}

namespace {
// Replaces a null record list. Having static lifetime, it outlasts the dialogs, and because both
// arms of the conditional are lvalues, choosing between it and *records copies nothing.
const std::vector<DeviceRecord> kNoRecords;
}  // namespace

int NetworkFeatureDialogs::RunWired8021x(LeafTreeNode*, InterTreeNode* page, const std::u16string& key,
                                         std::vector<DeviceRecord>* records, const std::u16string&, ParentWindow*) {
  CSettingDlg_Wired_802_1x_General dialog(page, key, records != nullptr ? *records : kNoRecords);
  return winkit::RunModal(dialog);
}

int NetworkFeatureDialogs::RunWirelessGeneral(LeafTreeNode*, InterTreeNode* page, const std::u16string& key,
                                              std::vector<DeviceRecord>* records, const std::u16string& device_key,
                                              ParentWindow*) {
  CSettingDlg_WirelessGeneral dialog(page, key, records != nullptr ? *records : kNoRecords, device_key);
  return winkit::RunModal(dialog);
}

}  // namespace unitconf
