// The feature dialogs the program installs: the guard dialogs' part of the seam with the network
// dialogs of this folder (the mail test, wired 802.1x, wireless).
#pragma once

#include "unitconf/dialogs/guard_feature_dialogs.h"

namespace unitconf {

class NetworkFeatureDialogs : public GuardFeatureDialogs {
 public:
  int RunMailTest(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key, const DeviceRecord& record,
                  const std::u16string& device_id, ParentWindow* parent) override;
  int RunWired8021x(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                    std::vector<DeviceRecord>* records, const std::u16string& device_key,
                    ParentWindow* parent) override;
  int RunWirelessGeneral(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                         std::vector<DeviceRecord>* records, const std::u16string& device_key,
                         ParentWindow* parent) override;
};

}  // namespace unitconf
