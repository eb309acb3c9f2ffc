/*
 * Reads the automatic refresh preferences and runs the dialog that edits them. OnInitDialog copies
 * the stored values into the dialog state, OnAutoRefresh adjusts the controls, and OnOk checks the
 * interval and writes the result back to the profile.
 */
#include "unitconf/shell/preference_dlg.h"

#include "platform/text.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "winkit/app_profile.h"
#include "winkit/field_checks.h"

namespace unitconf {

namespace {

winkit::AppProfile Profile() { return winkit::AppProfile(kProfileKey); }

}  // namespace

RefreshPreferences ReadRefreshPreferences() {
  RefreshPreferences stored;
  // A missing entry counts as on, while a stored value other than 1 counts as off.
  stored.autoRefresh = Profile().GetInt(kProfileSection, kAutoRefreshEntry, 1) == 1;
  stored.intervalSeconds = Profile().GetInt(kProfileSection, kRefreshIntervalEntry, kDefaultRefreshSeconds);
  return stored;
}

void CPreferenceDlg::OnInitDialog() {
  state.title = GetCatalogString("PRO000100021");
  state.groupText = GetCatalogString("PRO000100022");
  state.checkText = GetCatalogString("CTL000100005");
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  state.labelText = GetCatalogString("PRO000100023");
  const RefreshPreferences stored = ReadRefreshPreferences();
  state.autoRefresh = stored.autoRefresh;
  state.interval = plat::ToUtf16(std::to_string(stored.intervalSeconds));
  EnableControls();
  StateChanged();
}

void CPreferenceDlg::EnableControls() {
  state.checkEnabled = !notAvailable_;
  // The interval can be edited only while automatic refresh is ticked.
  state.intervalEnabled = !notAvailable_ && state.autoRefresh;
}

void CPreferenceDlg::OnAutoRefresh() {
  EnableControls();
  StateChanged();
}

// The interval must be in range even when automatic refresh is off. On false nothing has been
// written, so the stored preferences are unchanged.
bool CPreferenceDlg::OnOk() {
  long long seconds = 0;
  if (!winkit::CheckIntField(state.interval, kShortestRefreshSeconds, kLongestRefreshSeconds, &seconds)) {
    return false;
  }
  const winkit::AppProfile profile = Profile();
  if (state.autoRefresh) {
    profile.WriteInt(kProfileSection, kRefreshIntervalEntry, static_cast<int>(seconds));
    profile.WriteInt(kProfileSection, kAutoRefreshEntry, 1);
  } else {
    profile.WriteInt(kProfileSection, kAutoRefreshEntry, 0);   // the interval stays as stored
  }
  return true;
}

}  // namespace unitconf
