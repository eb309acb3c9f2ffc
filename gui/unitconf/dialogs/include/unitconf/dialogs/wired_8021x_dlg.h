// CSettingDlg_Wired_802_1x_General (dialog 188, "Wired 802.1x"): the authentication method
// (1000), inner authentication (1001), client certificate (1004), server certificate
// verification (1014) and server ID (1015) of a device's wired interface as one form; the
// choices follow the network-card catalog's dependencies on the authentication value A.
// OK writes the pending values; nothing is sent here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/dialogs/dependent_choices.h"
#include "winkit/dialog_controller.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

struct Wired8021xState {
  std::u16string caption, okText, cancelText;
  std::u16string authLabel, innerLabel, clientLabel, serverLabel, serverIdLabel;
  ChoiceList auth, inner, client, server;
  std::u16string serverId;  // 1184, at most 64 characters
  bool serverIdEnabled = false;
};

class CSettingDlg_Wired_802_1x_General : public winkit::DialogController {
 public:
  CSettingDlg_Wired_802_1x_General(InterTreeNode* page, std::u16string key, const std::vector<DeviceRecord>& records);
  std::string Kind() const override { return "unitconf-wired-8021x"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // A selection change in any of the four lists.
  void Refresh();

  Wired8021xState state;

 private:
  void BuildInner(int32_t a, int32_t previous);
  bool Valid(LeafTreeNode* item, int32_t a);
  void Write(LeafTreeNode* item, const std::u16string& value);

  InterTreeNode* page_;
  std::u16string key_;
  DeviceRecord record_{};
  LeafTreeNode *auth_ = nullptr, *inner_ = nullptr, *client_ = nullptr, *server_ = nullptr, *serverId_ = nullptr;
  int32_t gate_ = 0;
  bool remembered_ = false;
  int32_t lastAuth_ = 0, lastInner_ = 0, lastClient_ = 0;
};

}  // namespace unitconf
