/*
 * Runs the preferences dialog and the small dialog that edits its refresh interval. Most settings
 * go through functions bound from the preference library; the SNMP part goes through a settings
 * model, either the current shared one or one owned here. Bind has to succeed before OnInitDialog,
 * because that method and OnOk call the bound functions without testing them. Edits stay in the
 * controls, schedule_ and the model until OnOk checks and stores them. A null model_ takes the
 * SNMP part out of loading, editing and saving.
 */
#include "fleetdesk/discovery/preferences_dialog.h"

#include <algorithm>
#include <cstring>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/community_dialog.h"
#include "fleetdesk/discovery/profile_editor.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kPreferencesTexts[] = {
    {0, "MES000080000"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kPrefHelp, "MES000130000"},
    {kPrefRefreshGroup, "PRO000100022"},
    {kPrefIntervalLabel, "PRO000000002"},
    {kPrefChangeInterval, "CTL000020002"},
    {kPrefCommunityNames, "MES000080084"},
    {kPrefNetworkGroup, "MES000080018"},
    {kPrefWaitLabel, "MES000080019"},
    {kPrefSeconds, "MES000060010"},
    {kPrefAutoRefresh, "MES000080075"},
    {kPrefRefreshNote, "MES000080076"},
    {kPrefRefreshAtStart, "MES000080077"},
    {kPrefV1V2c, "MES000080030"},
    {kPrefV3, "MES000080031"},
    {kPrefProfileLabel, "MES000080032"},
    {kPrefEditProfiles, "MES000000107"},
};

constexpr winkit::DialogText kRefreshTexts[] = {
    {0, "PRO000000002"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kRefreshCycleLabel, "MES000060040"},
    {kRefreshMinutesUnit, "MES000060008"},
    {kRefreshHoursUnit, "MES000060006"},
    {kRefreshMinutesRadio, "MES000060001"},
    {kRefreshHoursRadio, "MES000060001"},
};

constexpr size_t kProxyTextSize = 256;

std::u16string Number(long long value) { return winkit::Widen(std::to_string(value)); }

// The question asked before SNMPv1/v2c is switched off: five catalog texts joined.
std::u16string V1V2cWarningText() {
  const char* ids[] = {"MES000080070", "MES000080071", "MES000080072", "MES000080073", "MES000080074"};
  const char16_t* joints[] = {u"  \r\n\r\n  ", u"\r\n  ", u"\r\n  ", u"\r\n\r\n"};
  std::u16string text = winkit::GetCatalogString(ids[0]);
  // Joint i - 1 goes in front of text i, so four joints link five texts; the third text, for
  // instance, follows joints[1]. A text added to ids needs a joint and a higher loop bound.
  for (int i = 1; i < 5; ++i) text += joints[i - 1] + winkit::GetCatalogString(ids[i]);
  return text;
}

}  // namespace

std::u16string RefreshIntervalText(uint16_t unit, uint16_t count) {
  // Any unit other than minutes is worded as hours, which also covers an empty record. The plural
  // minutes text is used even for a count of 1.
  return winkit::GetCatalogString("MES000060001") + u" " + Number(count) + u" " +
         winkit::GetCatalogString(unit == prefstore::kUnitMinutes ? "MES000060008" : "MES000060006");
}

// ---- the refresh-schedule dialog ----

void CPrefRefreshScheduleDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kRefreshTexts);
  controls.Show(kRefreshCycleLabel, false);
  if (interval_ != nullptr) {
    // A value outside its range (no schedule stored: 0 hours) is shown as the nearest one
    // within it, so that OK, which checks both fields, can be pressed at all.
    minutes_text = Number(std::clamp(interval_->minutes, kMinutesMin, kMinutesMax));
    hours_text = Number(std::clamp(interval_->hours, kHoursMin, kHoursMax));
    // Without an interval to edit, the texts and the mode stay as they were, and OnOk likewise
    // stores nothing.
    ShowMode(interval_->minutes_mode != 0);
  }
  StateChanged();
}

// Both radio buttons and both groups of fields are set from the one flag, so the enabled fields
// match the chosen mode.
void CPrefRefreshScheduleDlg::ShowMode(bool minutes) {
  controls.Check(kRefreshMinutesRadio, minutes);
  controls.Check(kRefreshHoursRadio, !minutes);
  for (int id : {kRefreshMinutes, kRefreshMinutesSpin, kRefreshMinutesUnit}) controls.Enable(id, minutes);
  for (int id : {kRefreshHours, kRefreshHoursSpin, kRefreshHoursUnit}) controls.Enable(id, !minutes);
}

void CPrefRefreshScheduleDlg::OnMinutesMode() {
  ShowMode(true);
  StateChanged();
}

void CPrefRefreshScheduleDlg::OnHoursMode() {
  ShowMode(false);
  StateChanged();
}

bool CPrefRefreshScheduleDlg::OnOk() {
  long long minutes = 0, hours = 0;
  // Both fields are read whichever is chosen, as the dialog's data exchange reads them.
  if (!winkit::CheckIntField(minutes_text, kMinutesMin, kMinutesMax, &minutes)) return false;
  if (!winkit::CheckIntField(hours_text, kHoursMin, kHoursMax, &hours)) return false;
  if (interval_ != nullptr) {
    // Reached only after both fields have passed, so a refused OK leaves the caller's interval
    // untouched. Just the chosen side is written: with hours chosen and 3 entered, hours becomes 3
    // and minutes keeps its earlier value.
    if (controls.Checked(kRefreshHoursRadio)) {
      interval_->minutes_mode = 0;
      interval_->hours = static_cast<int32_t>(hours);
    } else {
      interval_->minutes_mode = 1;
      interval_->minutes = static_cast<int32_t>(minutes);
    }
  }
  return true;
}

// ---- the Preferences ----

CPreferencesDlg::CPreferencesDlg(int* console_snmp_v1v2c) : console_snmp_v1v2c_(console_snmp_v1v2c) {
  controls.Check(kPrefAutoRefresh, true);
  controls.Check(kPrefRefreshAtStart, true);
}

CPreferencesDlg::~CPreferencesDlg() {
  // A string's own destructor frees its memory without clearing it, so the proxy credentials are
  // overwritten first.
  WipeText(&proxy_password_);
  WipeText(&proxy_user_);
}

// The pointers are valid only while store_ keeps the library loaded. One missing function fails
// the whole binding, because the later calls rely on all ten being there.
bool CPreferencesDlg::Bind() {
  store_ = std::make_unique<ScopedLibrary>("prefstore.dll");
  get_schedule_ = store_->Get<PFN_TimerManager_GetScheduleData>("TimerManager_GetScheduleData");
  set_schedule_ = store_->Get<PFN_Set_Schedule>("Set_Schedule");
  get_network_ = store_->Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  set_network_ = store_->Get<PFN_Set_NetworkSettings>("Set_NetworkSettings");
  get_proxy_ = store_->Get<PFN_Get_ProxySettings>("Get_ProxySettings");
  set_proxy_ = store_->Get<PFN_Set_ProxySettings>("Set_ProxySettings");
  get_auto_refresh_ = store_->Get<PFN_GetAutoRefreshOnOff>("GetAutoRefreshOnOff");
  set_auto_refresh_ = store_->Get<PFN_SetAutoRefreshOnOff>("SetAutoRefreshOnOff");
  get_refresh_at_start_ = store_->Get<PFN_GetRefreshOnStartUp>("GetRefreshOnStartUp");
  set_refresh_at_start_ = store_->Get<PFN_SetRefreshOnStartUp>("SetRefreshOnStartUp");
  return get_schedule_ && set_schedule_ && get_network_ && set_network_ && get_proxy_ && set_proxy_ &&
         get_auto_refresh_ && set_auto_refresh_ && get_refresh_at_start_ && set_refresh_at_start_;
}

void CPreferencesDlg::MakeModel() {
  // The current shared model is preferred, so edits are made on the same object that others see.
  // Only when there is none does the dialog create its own, which owned_model_ keeps alive while
  // model_ points to it.
  model_ = CSNMPv3SettingData::Current();
  if (model_ == nullptr) {
    owned_model_ = std::make_unique<CSNMPv3SettingData>();
    model_ = owned_model_.get();
  }
  // An unbound model counts as a failed load, so Load is not called on it. A complete or a short
  // load leaves the model in use, the short one after a warning.
  const CSNMPv3SettingData::LoadResult loaded =
      model_->Bound() ? model_->Load() : CSNMPv3SettingData::kLoadFailed;
  if (loaded == CSNMPv3SettingData::kLoadComplete) return;
  if (loaded == CSNMPv3SettingData::kLoadShort) {
    winkit::ShowCatalogMessage("PRO000100007", winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  // Unreadable, or read but the settings lock stayed taken: the SNMP part is not offered.
  winkit::ShowCatalogMessage(loaded == CSNMPv3SettingData::kLoadUnlockFailed ? "PRO000080111" : "PRO000000101",
                             winkit::MB_OK | winkit::MB_ICONERROR);
  // Frees the model if it was created here. A shared one is not owned, so for that only the
  // pointer is dropped.
  owned_model_.reset();
  model_ = nullptr;
}

// Does the same groundwork as LoadSettingsLibrary but shows no dialog, reports failure without a
// message and leaves the library loaded.
bool CPreferencesDlg::Prepare() {
  if (!Bind()) return false;
  MakeModel();
  return true;
}

// Returns the modal result, or -1 when the library or one of its functions could not be bound.
int CPreferencesDlg::LoadSettingsLibrary() {
  if (!Bind()) {
    store_.reset();
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK | winkit::MB_ICONERROR);
    return -1;
  }
  MakeModel();
  const int result = winkit::RunModal(*this);
  // Unloaded only once the dialog has closed, since OnInitDialog and OnOk call into the library
  // while it runs.
  store_.reset();
  return result;
}

void CPreferencesDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kPreferencesTexts);
  unsigned char flag = 0;
  // A failed read leaves this box unchecked. The refresh at start below works the other way round:
  // it is unchecked only if the read succeeds and reports 0, so a failure leaves it checked.
  controls.Check(kPrefAutoRefresh, get_auto_refresh_(&flag) != 0 && flag != 0);
  flag = 1;
  controls.Check(kPrefRefreshAtStart, !(get_refresh_at_start_(&flag) != 0 && flag == 0));
  EnableRefreshControls();

  schedule_ = prefstore::ScheduleRecord{};
  // Cleared again on failure, so that nothing the call may have filled in before failing is shown
  // or saved.
  if (get_schedule_(0, prefstore::kTaskStatusRefresh, 0, &schedule_) < 0) schedule_ = prefstore::ScheduleRecord{};
  ShowIntervalText();

  int32_t wait = 0;
  get_network_(&wait);
  wait_text = Number(wait);

  char server[kProxyTextSize] = {}, user[kProxyTextSize] = {}, password[kProxyTextSize] = {};
  // The proxy values have no controls here; they are only carried from loading to saving.
  // Remembering whether the read worked keeps OnOk from overwriting the stored proxy with blanks.
  proxy_read_ = get_proxy_(&proxy_use_, server, &proxy_port_, user, password) == 0;
  // strnlen stops at the buffer size, so a value that fills all 256 bytes without a terminator is
  // still copied within bounds.
  proxy_server_.assign(server, strnlen(server, sizeof server));
  proxy_user_.assign(user, strnlen(user, sizeof user));
  proxy_password_.assign(password, strnlen(password, sizeof password));
  // A plain memset on a buffer that is not read again may be optimised away; explicit_bzero is
  // not. The member copy lasts until the destructor wipes it.
  explicit_bzero(password, sizeof password);

  for (int id : {kPrefV1V2c, kPrefV3, kPrefEditProfiles, kPrefProfileCombo}) controls.Enable(id, model_ != nullptr);
  if (model_ != nullptr) {
    controls.Check(kPrefV1V2c, model_->v1v2c != 0);
    controls.Check(kPrefV3, model_->v3 != 0);
  }
  FillProfiles();
  controls.Enable(kPrefCommunityNames, controls.Checked(kPrefV1V2c));
  StateChanged();
}

void CPreferencesDlg::EnableRefreshControls() {
  const bool on = controls.Checked(kPrefAutoRefresh);
  for (int id : {kPrefIntervalLabel, kPrefIntervalText, kPrefChangeInterval}) controls.Enable(id, on);
}

void CPreferencesDlg::ShowIntervalText() {
  controls[kPrefIntervalText].text = RefreshIntervalText(schedule_.intervalUnit, schedule_.intervalCount);
}

// The combo lists the profiles in store order (the default profile first), so that its
// index 0 is the store's first profile, which Save makes current for index 0.
void CPreferencesDlg::FillProfiles() {
  profile_names.clear();
  profile_index = -1;
  if (model_ == nullptr) return;
  for (const auto* profile : model_->Profiles().StoreOrder()) profile_names.push_back(profile->name);
  if (profile_names.empty()) return;
  profile_index = 0;
  // The current profile is found by name, because its index may have shifted after editing. With
  // the names "a", "b", "c" and "c" current, the result is 2; a name that is gone leaves the first
  // profile selected.
  if (model_->current_index != 0 && profile_names.size() > 1) {
    for (size_t i = 1; i < profile_names.size(); ++i) {
      if (profile_names[i] == model_->current_name) {
        profile_index = static_cast<int>(i);
        break;
      }
    }
  }
}

void CPreferencesDlg::OnAutoRefresh(bool checked) {
  controls.Check(kPrefAutoRefresh, checked);
  EnableRefreshControls();
  StateChanged();
}

void CPreferencesDlg::OnChangeInterval() {
  const bool minutes = schedule_.intervalUnit == prefstore::kUnitMinutes;
  RefreshInterval interval;
  interval.minutes_mode = minutes ? 1 : 0;
  // The mode not in use gets a starting value: 10 stored minutes open as 10 minutes and 1 hour,
  // while 2 stored hours open as 5 minutes and 2 hours.
  interval.minutes = minutes ? schedule_.intervalCount : 5;
  interval.hours = minutes ? 1 : schedule_.intervalCount;
  CPrefRefreshScheduleDlg dialog(&interval);
  if (winkit::RunModal(dialog) != winkit::IDOK) return;
  // Changes only the copy in memory; the store gets the new interval when the preferences
  // themselves are confirmed.
  schedule_.intervalUnit = interval.minutes_mode != 0 ? prefstore::kUnitMinutes : prefstore::kUnitHours;
  schedule_.intervalCount = static_cast<uint16_t>(interval.minutes_mode != 0 ? interval.minutes : interval.hours);
  ShowIntervalText();
  StateChanged();
}

void CPreferencesDlg::OnCommunityNames() {
  CSetCommunityNameDlg dialog;
  winkit::RunModal(dialog);
}

void CPreferencesDlg::OnEditProfiles() {
  if (model_ == nullptr) return;
  // The profile editor works directly on the model's map, so a full copy is taken first and put
  // back if the editor is not closed with OK.
  const CSNMPv3SettingData::ProfileMap kept = model_->Profiles();
  CSNMPv3SettingList list(&model_->Profiles());
  if (winkit::RunModal(list) == winkit::IDOK) {
    FillProfiles();
    // FillProfiles only picks an index. This call writes the matching name and index into the
    // model, which matters when the current profile was renamed or removed.
    if (profile_index >= 0) OnProfileSelected(profile_index);
  } else {
    model_->Profiles() = kept;
  }
  StateChanged();
}

void CPreferencesDlg::OnProfileSelected(int index) {
  if (model_ == nullptr || index < 0 || index >= static_cast<int>(profile_names.size())) return;
  profile_index = index;
  model_->current_name = profile_names[static_cast<size_t>(index)];
  model_->current_index = index;
  StateChanged();
}

void CPreferencesDlg::OnV1V2c(bool checked) {
  controls.Check(kPrefV1V2c, checked);
  if (model_ != nullptr) model_->v1v2c = checked ? 1 : 0;
  // Asked after the box and model have already been changed, so any answer but Yes has to put both
  // back. The flag is cleared only on Yes: a refusal brings the question again next time, an
  // acceptance silences it for this dialog object.
  if (!checked && warn_once_ != 0) {
    if (winkit::ShowTextMessage(V1V2cWarningText(), winkit::MB_YESNO | winkit::MB_ICONWARNING, "MES000080070") !=
        winkit::IDYES) {
      controls.Check(kPrefV1V2c, true);
      if (model_ != nullptr) model_->v1v2c = 1;
      StateChanged();
      return;
    }
    warn_once_ = 0;
  }
  controls.Enable(kPrefCommunityNames, controls.Checked(kPrefV1V2c));
  StateChanged();
}

void CPreferencesDlg::OnV3(bool checked) {
  controls.Check(kPrefV3, checked);
  if (model_ != nullptr) model_->v3 = checked ? 1 : 0;
  StateChanged();
}

bool CPreferencesDlg::OnOk() {
  // Everything that can keep the dialog open is asked before anything is stored.
  long long wait = 0;
  if (!winkit::CheckIntField(wait_text, kWaitMin, kWaitMax, &wait)) return false;
  if (model_ != nullptr) {
    // The check boxes have the last word; the model is brought in line with them before the test
    // for both protocols being off.
    model_->v1v2c = controls.Checked(kPrefV1V2c) ? 1 : 0;
    model_->v3 = controls.Checked(kPrefV3) ? 1 : 0;
    if (model_->v1v2c == 0 && model_->v3 == 0 &&
        winkit::ShowCatalogMessage("MES000080065", winkit::MB_YESNO | winkit::MB_ICONWARNING) != winkit::IDYES)
      return false;
  }

  ScheduleRequest request{};
  request.task_kind = prefstore::kTaskStatusRefresh;
  request.timing_type = prefstore::kTimingInterval;
  request.interval_unit = schedule_.intervalUnit;
  request.interval_count = schedule_.intervalCount;
  // -2 (the same interval is stored already) and 0 (nothing to store) are no failures.
  if (set_schedule_(&request) == -1) {
    winkit::ShowCatalogMessage("PRO000050111", winkit::MB_OK | winkit::MB_ICONERROR);
    return false;
  }
  if (model_ != nullptr) {
    // False is passed for index 0, the first profile, and true for a later one such as index 2. If
    // saving fails, the interval is already stored, but pressing OK again gets -2 for it and
    // carries on to this point.
    const CSNMPv3SettingData::SaveResult saved = model_->Save(profile_index != 0);
    if (saved != CSNMPv3SettingData::kSaveStored) {
      winkit::ShowCatalogMessage("PRO000080110", winkit::MB_OK | winkit::MB_ICONERROR);
      return false;
    }
    // Updated only after the save has succeeded, so the console does not switch to a setting that
    // was not stored. The pointer may be null.
    if (console_snmp_v1v2c_ != nullptr) *console_snmp_v1v2c_ = model_->v1v2c;
  }
  if (proxy_read_)
    set_proxy_(proxy_use_, proxy_server_.c_str(), proxy_port_, proxy_user_.c_str(), proxy_password_.c_str());
  // The store keeps the automatic refresh on while notifications are on.
  set_auto_refresh_(controls.Checked(kPrefAutoRefresh) ? 1 : 0);
  set_refresh_at_start_(controls.Checked(kPrefRefreshAtStart) ? 1 : 0);
  set_network_(static_cast<int32_t>(wait));
  // Sent last, so that whoever reloads on this notice finds the new values in the store. It also
  // goes out when the interval was unchanged.
  NotifyScheduleChanged(kStatusRefreshScheduleByte);
  return true;
}

}  // namespace fleetdesk
