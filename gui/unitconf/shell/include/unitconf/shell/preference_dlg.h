// CPreferenceDlg (dialog 152): the automatic status refresh of a single open device, kept as
// "Auto_Refresh" and "Refresh_Interval" in the configurator's profile section. The main
// frame reads them back after OK and restarts its refresh timer. With several devices open
// the frame passes "not available": everything shows, nothing but OK and Cancel can be used.
#pragma once

#include <string>

#include "winkit/dialog_controller.h"

namespace unitconf {

inline constexpr char kAutoRefreshEntry[] = "Auto_Refresh";
inline constexpr char kRefreshIntervalEntry[] = "Refresh_Interval";
inline constexpr int kShortestRefreshSeconds = 30;
inline constexpr int kLongestRefreshSeconds = 3600;
inline constexpr int kDefaultRefreshSeconds = 300;

// The stored choice: on only when "Auto_Refresh" is 1 (default 1); the interval as stored
// (default 300), unchecked, as the frame uses it.
struct RefreshPreferences {
  bool autoRefresh = true;
  int intervalSeconds = kDefaultRefreshSeconds;
};
RefreshPreferences ReadRefreshPreferences();

struct PreferenceState {
  std::u16string title, groupText, checkText, labelText, okText, cancelText;
  bool autoRefresh = true;        // check box 1044
  std::u16string interval;        // edit 1057 (numbers only), spin 1058 from 30 to 3600
  bool checkEnabled = true;
  bool intervalEnabled = true;    // edit, spin and label 1059
};

class CPreferenceDlg : public winkit::DialogController {
 public:
  explicit CPreferenceDlg(bool not_available) : notAvailable_(not_available) {}

  std::string Kind() const override { return "unitconf-preferences"; }
  void OnInitDialog() override;
  // A click on the check box: the interval's controls follow it.
  void OnAutoRefresh();
  // Refuses an interval outside 30 to 3600 (or no number) with the standard range message;
  // on: "Refresh_Interval" then "Auto_Refresh" = 1; off: only "Auto_Refresh" = 0.
  bool OnOk() override;

  PreferenceState state;

 private:
  void EnableControls();
  const bool notAvailable_;
};

}  // namespace unitconf
