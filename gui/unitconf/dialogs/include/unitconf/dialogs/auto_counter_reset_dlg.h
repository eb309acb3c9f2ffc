// CSettingDlg_AutoCounterReset (dialog 111, "Auto Counter Reset"): when the guard counters
// reset by themselves (never, daily, weekly on a weekday, monthly on a day) and at what time.
// Reads and writes the set values of four items under "0"; nothing is sent here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

class LeafTreeNode;

// The frequency radios 1150 to 1153.
enum ResetFrequency : int32_t { kResetNone = 0, kResetDaily = 1, kResetWeekly = 2, kResetMonthly = 3 };

struct AutoCounterResetState {
  std::u16string caption, frequencyLabel, timeLabel, okText, cancelText;
  std::u16string frequencyTexts[4];      // none, daily, weekly, monthly
  std::vector<std::u16string> weekdays;  // MES000060020 .. MES000060026
  int32_t frequency = kResetNone;
  int32_t weekday = -1;                  // list position; -1 none
  std::u16string day;                    // 1154 as typed
  int32_t hour = 0, minute = 0;          // the picker
  bool timeEnabled = false, weekdayEnabled = false, dayEnabled = false;
};

class CSettingDlg_AutoCounterReset : public winkit::DialogController {
 public:
  // The frequency (5245), weekday (5247), day-of-month (5248) and time (5246) items.
  CSettingDlg_AutoCounterReset(LeafTreeNode* frequency, LeafTreeNode* weekday, LeafTreeNode* day,
                               LeafTreeNode* time);
  std::string Kind() const override { return "unitconf-auto-counter-reset"; }
  void OnInitDialog() override;
  bool OnOk() override;

  // A click on one of the four radios.
  void OnFrequency(int32_t frequency);

  AutoCounterResetState state;

 private:
  void Enable();
  LeafTreeNode* frequency_;
  LeafTreeNode* weekday_;
  LeafTreeNode* day_;
  LeafTreeNode* time_;
};

// "%02x%02x" of hour and minute; ParseResetTime splits a hex value into them.
std::u16string ResetTimeText(int32_t hour, int32_t minute);
void ParseResetTime(const std::u16string& text, int32_t* hour, int32_t* minute);

}  // namespace unitconf
