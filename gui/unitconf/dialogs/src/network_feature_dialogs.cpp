#include "unitconf/dialogs/network_feature_dialogs.h"

#include "unitconf/dialogs/mail_test_dlg.h"
#include "winkit/interaction.h"

namespace unitconf {

int NetworkFeatureDialogs::RunMailTest(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                                       const DeviceRecord& record, const std::u16string& device_id, ParentWindow*) {
  CSettingDlg_MailTest dialog(leaf, page, key, record, device_id);
  return winkit::RunModal(dialog);
}

}  // namespace unitconf
