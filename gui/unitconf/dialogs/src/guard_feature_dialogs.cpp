#include "unitconf/dialogs/guard_feature_dialogs.h"

#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

const std::vector<DeviceRecord> kNoRecords;

int RunStandIn(const char16_t* caption, LeafTreeNode* leaf) {
  CFeatureDialogStandIn stand_in(caption, TitleOf(leaf));
  return winkit::RunModal(stand_in);
}

}  // namespace

int GuardFeatureDialogs::ShowUserNumWarning(ParentWindow*, const std::u16string& text) {
  CUFGuardUserNumWarnDlg warning;
  warning.text = text;
  return warning.ShowModal();
}

int GuardFeatureDialogs::RunMailTest(LeafTreeNode* leaf, InterTreeNode*, const std::u16string&, const DeviceRecord&,
                                     const std::u16string&, ParentWindow*) {
  return RunStandIn(u"E-mail Send Test", leaf);
}

int GuardFeatureDialogs::RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode* page,
                                          const std::u16string& key, std::vector<DeviceRecord>* records,
                                          const std::vector<std::u16string>& device_keys, ParentWindow*) {
  const std::vector<DeviceRecord>& open = records != nullptr ? *records : kNoRecords;
  if (generation == 1) {
    CSettingDlg_UserFuncGuard dialog(leaf, page, key, open, device_keys);
    return winkit::RunModal(dialog);
  }
  CSettingDlg_UserFuncGuard_v2 dialog(leaf, page, key, open, device_keys);
  return winkit::RunModal(dialog);
}

int GuardFeatureDialogs::RunUserFuncGuardV3(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                                            std::vector<DeviceRecord>* records,
                                            const std::vector<std::u16string>& device_keys, int32_t mode,
                                            ParentWindow*) {
  CSettingDlg_UserFuncGuard_V3 dialog(leaf, page, key, records != nullptr ? *records : kNoRecords, device_keys, mode);
  return winkit::RunModal(dialog);
}

int GuardFeatureDialogs::RunWired8021x(LeafTreeNode* leaf, InterTreeNode*, const std::u16string&,
                                       std::vector<DeviceRecord>*, const std::u16string&, ParentWindow*) {
  return RunStandIn(u"802.1x", leaf);
}

int GuardFeatureDialogs::RunWirelessGeneral(LeafTreeNode* leaf, InterTreeNode*, const std::u16string&,
                                            std::vector<DeviceRecord>*, const std::u16string&, ParentWindow*) {
  return RunStandIn(u"Wireless Network", leaf);
}

}  // namespace unitconf
