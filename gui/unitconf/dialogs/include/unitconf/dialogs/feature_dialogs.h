// Seam: the configurator's feature dialogs as the panes and the message-id viewer open them.
// Each call constructs the dialog with the arguments the pane passes and runs it modally; the
// dialog reads and writes the setting items of the page itself. The result is the dialog's
// (winkit::IDOK 1 for OK, winkit::IDCANCEL 2 for Cancel). The guard and network dialogs
// implement it; tests install fakes::FakeFeatureDialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/seam_slot.h"

struct DeviceRecord;

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// Modes of the third user-function-guard generation.
inline constexpr int32_t kGuardModePage23 = 3;
inline constexpr int32_t kGuardModePage29 = 31;

class FeatureDialogs {
 public:
  virtual ~FeatureDialogs() = default;

  // CSettingDlg_MailTest (dialog 178), for a GUI type 67 item aimed at 19 with 11 or 21.
  virtual int RunMailTest(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                          const DeviceRecord& record, const std::u16string& device_id,
                          ParentWindow* parent) = 0;
  // CSettingDlg_UserFuncGuard (dialog 182) and CSettingDlg_UserFuncGuard_v2 (dialog 185):
  // generation 1 or 2.
  virtual int RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode* page,
                               const std::u16string& key, std::vector<DeviceRecord>* records,
                               const std::vector<std::u16string>& device_keys,
                               ParentWindow* parent) = 0;
  // CSettingDlg_UserFuncGuard_V3 (dialog 198), mode 3 (page 23) or 31 (page 29).
  virtual int RunUserFuncGuardV3(LeafTreeNode* leaf, InterTreeNode* page,
                                 const std::u16string& key, std::vector<DeviceRecord>* records,
                                 const std::vector<std::u16string>& device_keys, int32_t mode,
                                 ParentWindow* parent) = 0;
  // CSettingDlg_Wired_802_1x_General (dialog 188).
  virtual int RunWired8021x(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                            std::vector<DeviceRecord>* records, const std::u16string& device_key,
                            ParentWindow* parent) = 0;
  // CSettingDlg_WirelessGeneral (dialog 164).
  virtual int RunWirelessGeneral(LeafTreeNode* leaf, InterTreeNode* page,
                                 const std::u16string& key, std::vector<DeviceRecord>* records,
                                 const std::u16string& device_key, ParentWindow* parent) = 0;
};

}  // namespace unitconf
