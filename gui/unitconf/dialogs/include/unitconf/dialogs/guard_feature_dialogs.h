// The guard dialogs' part of the feature dialogs the program installs (the FeatureDialogs
// seam): the user function guard dialogs of this folder.
// NetworkFeatureDialogs adds the mail test, wired 802.1x and wireless dialogs.
#pragma once

#include "unitconf/dialogs/feature_dialogs.h"

namespace unitconf {

class GuardFeatureDialogs : public FeatureDialogs {
 public:
  int RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                       std::vector<DeviceRecord>* records, const std::vector<std::u16string>& device_keys,
                       ParentWindow* parent) override;
  int RunUserFuncGuardV3(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                         std::vector<DeviceRecord>* records, const std::vector<std::u16string>& device_keys,
                         int32_t mode, ParentWindow* parent) override;
};

}  // namespace unitconf
