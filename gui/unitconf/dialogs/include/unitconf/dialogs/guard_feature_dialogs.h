// The feature dialogs the program installs (the FeatureDialogs seam): the user function
// guard dialogs of this folder, the user capacity warning, and small stand-ins for the mail
// test, wired 802.1x and wireless dialogs until their own dialogs come.
#pragma once

#include "unitconf/dialogs/feature_dialogs.h"
#include "winkit/dialog_controller.h"

namespace unitconf {

class GuardFeatureDialogs : public FeatureDialogs {
 public:
  int ShowUserNumWarning(ParentWindow* parent, const std::u16string& text) override;
  int RunMailTest(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key, const DeviceRecord& record,
                  const std::u16string& device_id, ParentWindow* parent) override;
  int RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                       std::vector<DeviceRecord>* records, const std::vector<std::u16string>& device_keys,
                       ParentWindow* parent) override;
  int RunUserFuncGuardV3(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                         std::vector<DeviceRecord>* records, const std::vector<std::u16string>& device_keys,
                         int32_t mode, ParentWindow* parent) override;
  int RunWired8021x(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                    std::vector<DeviceRecord>* records, const std::u16string& device_key,
                    ParentWindow* parent) override;
  int RunWirelessGeneral(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                         std::vector<DeviceRecord>* records, const std::u16string& device_key,
                         ParentWindow* parent) override;
};

// A feature dialog not built yet: its caption and the page's title, OK and Cancel.
class CFeatureDialogStandIn : public winkit::DialogController {
 public:
  CFeatureDialogStandIn(std::u16string caption, std::u16string title)
      : caption(std::move(caption)), title(std::move(title)) {}
  std::string Kind() const override { return "unitconf-feature-dialog-stand-in"; }
  std::u16string caption;
  std::u16string title;
};

}  // namespace unitconf
