// The SNMPv3 profile list (dialog 105) and the profile editor (dialog 104). The list works
// on the model's live ProfileMap; the editor on a copy of one profile that it hands back on
// OK. Only the Preferences dialog stores the map.
//
//   CSNMPv3SettingList list(&model.Profiles());
//   if (winkit::RunModal(list) == winkit::IDOK) ... the map holds the person's changes
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/discovery/control_states.h"
#include "fleetdesk/discovery/snmp_settings.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

// The editor's controls.
enum ProfileEditorControl {
  kEditNameLabel = 2217,
  kEditName = 2218,
  kEditUserLabel = 2219,
  kEditUser = 2220,
  kEditKeyTypeGroup = 2221,
  kEditPasswordRadio = 2222,
  kEditKeyRadio = 2223,
  kEditAuthPasswordLabel = 2224,
  kEditAuthPassword = 2225,
  kEditAuthConfirmLabel = 2226,
  kEditAuthConfirm = 2227,
  kEditPrivacyPasswordLabel = 2228,
  kEditPrivacyPassword = 2229,
  kEditPrivacyConfirmLabel = 2230,
  kEditPrivacyConfirm = 2231,
  kEditAuthKeyLabel = 2232,
  kEditAuthKey = 2233,
  kEditPrivacyKeyLabel = 2234,
  kEditPrivacyKey = 2235,
  kEditContextLabel = 2236,
  kEditContext = 2237,
  kEditAuthKeyNote = 2238,
  kEditPrivacyKeyNote = 2239,
  kEditHashGroup = 2240,
  kEditMd5Radio = 2241,
  kEditSha1Radio = 2242,
};

// The list's controls.
enum ProfileListControl {
  kProfileList = 2213,
  kProfileAdd = 2214,
  kProfileEdit = 2215,
  kProfileDelete = 2216,
};

class CSNMPv3SettingEdit : public winkit::DialogController {
 public:
  using SettingData = CSNMPv3SettingData::SettingData;

  std::string Kind() const override { return "snmpv3-profile-editor"; }

  // Edits the profile (its name empty for a new one) with the names of the other profiles
  // in `names`; on OK the profile holds the input, on Cancel it is as it was. The result.
  int EditProfile(SettingData* profile, const ProfileNameSet& names);
  // The same without showing: EditProfile's first half (tests and pictures).
  void Prepare(SettingData* profile, const ProfileNameSet& names);

  void OnInitDialog() override;
  bool OnOk() override;
  void OnCancel() override;

  void OnPassword();
  void OnKey();
  void OnMd5();
  void OnSha1();

  // The rule lists over the fields in order: 28 or the first failure code.
  int CheckFields() const;
  // The message of a code: a yes/no question for 0, else OK. The button pressed.
  static int ShowRuleMessage(int code);

  // What the view shows and the person types.
  ControlStates controls;
  std::u16string name, user_name, auth_password, auth_confirm, privacy_password, privacy_confirm;
  std::u16string auth_key, privacy_key, context_name;
  int32_t key_type = kKeyTypePasswords;
  int32_t md5 = 1;
  // Input limits in characters.
  int auth_key_limit = 40;
  static constexpr int kNameLimit = 32, kPasswordLimit = 16, kPrivacyKeyLimit = 32, kContextLimit = 32;

 private:
  void ShowKeyType();
  void ShowHashChoice();
  void TakeFields();

  SettingData* profile_ = nullptr;
  SettingData kept_;
  ProfileNameSet names_;
  std::u16string opening_name_;
  std::u16string auth_note_;
};

class CSNMPv3SettingList : public winkit::DialogController {
 public:
  using ProfileMap = CSNMPv3SettingData::ProfileMap;

  explicit CSNMPv3SettingList(ProfileMap* profiles) : profiles_(profiles) {}
  std::string Kind() const override { return "snmpv3-profile-list"; }

  void OnInitDialog() override;
  void FillList();
  void OnSelectionChange(int line);
  void OnAdd();
  void OnEdit();
  void OnDelete();

  ControlStates controls;
  std::vector<std::u16string> lines;   // list 2213
  int selected = -1;

 private:
  ProfileMap* profiles_;
};

}  // namespace fleetdesk
