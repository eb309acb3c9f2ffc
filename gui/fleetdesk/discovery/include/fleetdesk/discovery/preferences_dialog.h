// The console's Preferences (dialog 141): automatic status refresh and its interval (the
// scheduler's status-refresh schedule), refresh at start, the network wait, and SNMP access
// (protocols, the current SNMPv3 profile, the community names and the profile list). OK
// checks everything first and only then stores, so that a refused OK changes nothing; the
// scheduler is then told that the status-refresh schedule changed.
//
//   CPreferencesDlg preferences(&app.snmp_v1v2c);
//   preferences.LoadSettingsLibrary();   // the modal result; -1 when the store is missing
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/discovery/control_states.h"
#include "fleetdesk/discovery/snmp_settings.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"
#include "winkit/dialog_controller.h"

class ScopedLibrary;

namespace fleetdesk {

enum PreferencesControl {
  kPrefChangeInterval = 1032,
  kPrefRefreshGroup = 1033,
  kPrefIntervalLabel = 1034,
  kPrefIntervalText = 1035,
  kPrefNetworkGroup = 1038,
  kPrefWait = 1039,
  kPrefWaitSpin = 1040,
  kPrefWaitLabel = 1041,
  kPrefSeconds = 2184,
  kPrefV1V2c = 2207,
  kPrefV3 = 2208,
  kPrefProfileLabel = 2209,
  kPrefProfileCombo = 2210,
  kPrefEditProfiles = 2211,
  kPrefAutoRefresh = 2250,
  kPrefRefreshNote = 2251,
  kPrefRefreshAtStart = 2345,
  kPrefCommunityNames = 2357,
  kPrefHelp = 57670,
};

enum RefreshScheduleControl {
  kRefreshCycleLabel = 1049,
  kRefreshHoursRadio = 1051,
  kRefreshMinutesRadio = 1053,
  kRefreshHoursUnit = 1055,
  kRefreshHours = 1057,
  kRefreshHoursSpin = 1059,
  kRefreshMinutes = 1097,
  kRefreshMinutesSpin = 1098,
  kRefreshMinutesUnit = 1100,
};

struct RefreshInterval {
  int32_t minutes_mode = 1;   // 1 minutes, 0 hours
  int32_t minutes = 5;
  int32_t hours = 1;
};

// The interval text of the Preferences: "Every", the count between blanks, then "minutes"
// (unit 1) or "hour(s)" (any other unit).
std::u16string RefreshIntervalText(uint16_t unit, uint16_t count);

// CPrefRefreshScheduleDlg (dialog 1096): the refresh interval in minutes (1..3600) or hours
// (1..100); both fields are checked on OK whichever is chosen.
class CPrefRefreshScheduleDlg : public winkit::DialogController {
 public:
  static constexpr int kMinutesMin = 1, kMinutesMax = 3600, kHoursMin = 1, kHoursMax = 100;

  explicit CPrefRefreshScheduleDlg(RefreshInterval* interval = nullptr) : interval_(interval) {}
  std::string Kind() const override { return "refresh-schedule"; }
  void OnInitDialog() override;
  bool OnOk() override;
  void OnMinutesMode();
  void OnHoursMode();

  ControlStates controls;
  std::u16string minutes_text = u"1";
  std::u16string hours_text = u"1";

 private:
  void ShowMode(bool minutes);
  RefreshInterval* interval_;
};

class CPreferencesDlg : public winkit::DialogController {
 public:
  static constexpr int kWaitMin = 1, kWaitMax = 60;

  // console_snmp_v1v2c: the console's SNMPv1/v2c flag, set by OK (may be null).
  explicit CPreferencesDlg(int* console_snmp_v1v2c = nullptr);
  ~CPreferencesDlg() override;
  CPreferencesDlg(const CPreferencesDlg&) = delete;
  CPreferencesDlg& operator=(const CPreferencesDlg&) = delete;

  std::string Kind() const override { return "preferences"; }
  // The page of its own in the console's help (the design names none).
  std::string HelpTopic() const override { return "fleetdesk.chm::html\\Preferences.htm"; }

  // Binds the store, shows the dialog modally, frees the store: the modal result, or -1
  // (after "PRO000000101") when the store or one of its ten exports is missing.
  int LoadSettingsLibrary();
  // The first half of LoadSettingsLibrary without showing (pictures, tests): true when bound.
  bool Prepare();

  void OnInitDialog() override;
  bool OnOk() override;

  void OnAutoRefresh(bool checked);
  void OnChangeInterval();
  void OnCommunityNames();
  void OnEditProfiles();
  void OnProfileSelected(int index);
  void OnV1V2c(bool checked);
  void OnV3(bool checked);

  CSNMPv3SettingData* Model() const { return model_; }
  const prefstore::ScheduleRecord& Schedule() const { return schedule_; }

  // What the view shows and the person changes.
  ControlStates controls;   // the check boxes' marks live here
  std::u16string wait_text;
  std::vector<std::u16string> profile_names;   // combo 2210, in store order
  int profile_index = -1;

 private:
  bool Bind();
  void MakeModel();
  void FillProfiles();
  void ShowIntervalText();
  void EnableRefreshControls();

  int* console_snmp_v1v2c_;
  std::unique_ptr<ScopedLibrary> store_;
  PFN_TimerManager_GetScheduleData get_schedule_ = nullptr;
  PFN_Set_Schedule set_schedule_ = nullptr;
  PFN_Get_NetworkSettings get_network_ = nullptr;
  PFN_Set_NetworkSettings set_network_ = nullptr;
  PFN_Get_ProxySettings get_proxy_ = nullptr;
  PFN_Set_ProxySettings set_proxy_ = nullptr;
  PFN_GetAutoRefreshOnOff get_auto_refresh_ = nullptr;
  PFN_SetAutoRefreshOnOff set_auto_refresh_ = nullptr;
  PFN_GetRefreshOnStartUp get_refresh_at_start_ = nullptr;
  PFN_SetRefreshOnStartUp set_refresh_at_start_ = nullptr;

  prefstore::ScheduleRecord schedule_{};
  // The proxy settings as read, written back unchanged on OK (the dialog shows none); only
  // when they could be read, so that a failed read never wipes them.
  bool proxy_read_ = false;
  unsigned char proxy_use_ = 0;
  std::string proxy_server_, proxy_user_, proxy_password_;
  uint16_t proxy_port_ = 0;

  std::unique_ptr<CSNMPv3SettingData> owned_model_;
  CSNMPv3SettingData* model_ = nullptr;
  int32_t warn_once_ = 1;
};

}  // namespace fleetdesk
