/*
 * Opens the user function guard dialog that fits the device generation as a modal window and
 * returns the RunModal result. Each dialog is a local object, so it lives exactly as long as its
 * modal loop.
 */
#include "unitconf/dialogs/guard_feature_dialogs.h"

#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"
#include "winkit/interaction.h"

namespace unitconf {

namespace {

// Takes the place of a null record pointer. It sits at namespace scope because the dialogs are
// given a reference, which must not end before they do.
const std::vector<DeviceRecord> kNoRecords;

}  // namespace

int GuardFeatureDialogs::RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode* page,
                                          const std::u16string& key, std::vector<DeviceRecord>* records,
                                          const std::vector<std::u16string>& device_keys, ParentWindow*) {
  const std::vector<DeviceRecord>& open = records != nullptr ? *records : kNoRecords;
  if (generation == 1) {
    CSettingDlg_UserFuncGuard dialog(leaf, page, key, open, device_keys);
    return winkit::RunModal(dialog);
  }
  // Each generation other than 1 lands here, so a new number gets this form unless a branch is
  // added.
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

}  // namespace unitconf
