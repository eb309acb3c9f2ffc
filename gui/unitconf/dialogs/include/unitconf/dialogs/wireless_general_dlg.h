// CSettingDlg_WirelessGeneral (dialog 164, "Wireless Network Settings"): the SSID,
// communication mode, channel, authentication and encryption of a device's wireless card as
// one form, with the enterprise group of version-2 descriptions; the choices follow the
// wireless catalog's dependencies under the communication mode C and the authentication A.
// "Browse" lets the device search for networks (probewait, timer 230) and takes over the
// network picked in the search list. OK writes the pending values; nothing is sent here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/dialogs/dependent_choices.h"
#include "unitconf/dialogs/device_test_program.h"
#include "winkit/dialog_controller.h"
#include "winkit/timers.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

inline constexpr int kWirelessSearchTimer = 230;
inline constexpr int kWirelessSearchTicks = 60;
inline constexpr int32_t kAdHocMode = 2;

struct WirelessGeneralState {
  std::u16string caption, okText, cancelText;
  std::u16string ssidLabel, modeLabel, channelLabel, browseText, authLabel, encryptionLabel;
  std::u16string innerLabel, clientLabel, serverLabel, serverIdLabel;
  bool enterpriseLabelsEnabled = true;
  std::u16string ssid;                      // 1088, at most 32 characters
  ChoiceList mode, channel, auth, encryption, inner, client, server;
  std::u16string serverId;                  // 1184, at most 64 characters
  bool serverIdEnabled = false;
  bool channelHidden = false;
  bool searching = false;                   // the form's controls hidden, 1093 shown
  std::u16string searchText;                // 1093
};

class CSettingDlg_WirelessGeneral : public winkit::DialogController, public winkit::TimerClient {
 public:
  CSettingDlg_WirelessGeneral(InterTreeNode* page, std::u16string key, const std::vector<DeviceRecord>& records,
                              std::u16string device_id);
  std::string Kind() const override { return "unitconf-wireless-general"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // While a search runs: waits until the program ends, then closes (its file stays).
  void OnCancel() override;
  // A selection change in the communication, authentication, inner, client or server list.
  void Refresh();
  // Button 1089.
  void OnBrowse();
  void OnTimer(int id);

  int32_t DialogVersion() const { return version_; }
  bool AdHocAllowed() const { return adHocAllowed_; }
  const std::string& ResultFile() const { return resultFile_; }
  const std::string& CommandLine() const { return commandLine_; }

  WirelessGeneralState state;

 private:
  struct Items {
    LeafTreeNode *ssid = nullptr, *mode = nullptr, *channel = nullptr, *auth = nullptr, *encryption = nullptr;
    LeafTreeNode *browse = nullptr, *inner = nullptr, *client = nullptr, *server = nullptr, *serverId = nullptr;
    LeafTreeNode *gate = nullptr, *adHoc = nullptr;
  };
  int32_t Pending(LeafTreeNode* item) const;
  std::vector<Choice> ModeChoices() const;
  void BuildAuth(int32_t c, int32_t a);
  void BuildEncryption(int32_t c, int32_t a, int32_t previous);
  void BuildInner(int32_t c, int32_t a, int32_t previous);
  void BuildClient(int32_t a, int32_t previous);
  void BuildServer(int32_t a, int32_t previous);
  void Write(LeafTreeNode* item, const std::u16string& value);
  void WriteChoice(LeafTreeNode* item, const ChoiceList& list);
  void EndSearch(int exit_code);
  void TakeNetwork();

  InterTreeNode* page_;
  std::u16string key_;
  DeviceRecord record_{};
  std::u16string deviceId_;
  Items items_;
  int32_t version_ = 1;
  bool adHocAllowed_ = true;
  int32_t gate_ = 0;
  int32_t lastMode_ = -1, lastAuth_ = -1, lastInner_ = -1, lastClient_ = -1;
  std::unique_ptr<DeviceTestProcess> process_;
  std::string resultFile_, commandLine_;
  int ticks_ = 0;
};

// The client-certificate list of the 802.1x and wireless dialogs: the no-selection entry
// (value -1) first, then the item's choices when it is valid.
void FillClientCertificates(ChoiceList* list, const std::vector<Choice>& choices, bool valid, int32_t previous);
// The server-certificate-verification list: one disabled entry (the choice of value 0) under
// the gate value 0, the item's choices when it is valid, else empty and disabled.
void FillServerVerification(ChoiceList* list, const std::vector<Choice>& choices, bool valid, int32_t gate,
                            int32_t previous);

}  // namespace unitconf
