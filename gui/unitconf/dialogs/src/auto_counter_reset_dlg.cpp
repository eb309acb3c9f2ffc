/*
 * Edits how often, on which weekday, on which day and at what time the counters reset, as one form
 * over four setting items. OnInitDialog turns the stored texts into the form's state, OnFrequency
 * and Enable keep the inputs in step with the chosen frequency, and OnOk converts the state back
 * and writes all four items. Stored frequency and weekday numbers are one higher than the indexes
 * in the state, so reading and writing have to change together. The time is stored as hexadecimal
 * text.
 */
#include "unitconf/dialogs/auto_counter_reset_dlg.h"

#include <cstdio>

#include "unitconf/dialogs/guard_items.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/field_checks.h"

namespace unitconf {

namespace {

const std::u16string kKey = u"0";
constexpr int32_t kFirstDay = 1;
constexpr int32_t kLastDay = 31;

}  // namespace

// Each part becomes two hex digits, so 8:30 gives "081e", not "0830". The masks keep a part to one
// byte; a negative value would otherwise print eight digits.
std::u16string ResetTimeText(int32_t hour, int32_t minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x", static_cast<unsigned>(hour) & 0xffu,
                static_cast<unsigned>(minute) & 0xffu);
  const std::string narrow(text);
  return std::u16string(narrow.begin(), narrow.end());
}

// Reads hex digits up to the first other character and takes the low two bytes: "081e" is 0x081e,
// hour 8 and minute 30. Text without a leading hex digit gives 0:00. The parts are not checked
// against 23 and 59.
void ParseResetTime(const std::u16string& text, int32_t* hour, int32_t* minute) {
  uint32_t value = 0;
  for (char16_t c : text) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) break;
    value = (value << 4) | static_cast<uint32_t>(digit);
    // Ends the loop before further shifts could push digits out of the 32-bit value.
    if (value > 0xffffffu) break;
  }
  *hour = static_cast<int32_t>((value >> 8) & 0xffu);
  *minute = static_cast<int32_t>(value & 0xffu);
}

CSettingDlg_AutoCounterReset::CSettingDlg_AutoCounterReset(LeafTreeNode* frequency, LeafTreeNode* weekday,
                                                           LeafTreeNode* day, LeafTreeNode* time)
    : frequency_(frequency), weekday_(weekday), day_(day), time_(time) {}

void CSettingDlg_AutoCounterReset::OnInitDialog() {
  AutoCounterResetState& s = state;
  s.caption = GetCatalogString("MES000080109");
  s.frequencyLabel = GetCatalogString("DEV052450000");
  s.frequencyTexts[kResetNone] = DoubleAmpersands(GetCatalogString("DEV051140001"));
  s.frequencyTexts[kResetDaily] = DoubleAmpersands(GetCatalogString("DEV052450001"));
  s.frequencyTexts[kResetWeekly] = DoubleAmpersands(GetCatalogString("DEV052450002"));
  s.frequencyTexts[kResetMonthly] = DoubleAmpersands(GetCatalogString("DEV052450003"));
  s.timeLabel = GetCatalogString("MES000100008");
  s.okText = GetCatalogString("MES000161110");
  s.cancelText = GetCatalogString("MES000161111");
  s.weekdays.clear();
  for (const char* id : {"MES000060020", "MES000060021", "MES000060022", "MES000060023", "MES000060024",
                         "MES000060025", "MES000060026"}) {
    s.weekdays.push_back(GetCatalogString(id));
  }
  const int64_t frequency = LeadingNumber(SetValueOf(frequency_, kKey));
  // Stored 1 to 4 become 0 to 3; any other number counts as no reset.
  s.frequency = frequency >= 1 && frequency <= 4 ? static_cast<int32_t>(frequency - 1) : kResetNone;
  const int64_t weekday = LeadingNumber(SetValueOf(weekday_, kKey));
  // A number outside 1 to 7 selects no weekday (-1), which OnOk writes back as 0.
  s.weekday = weekday >= 1 && weekday <= static_cast<int64_t>(s.weekdays.size()) ? static_cast<int32_t>(weekday - 1) : -1;
  s.day = SetValueOf(day_, kKey);
  ParseResetTime(SetValueOf(time_, kKey), &s.hour, &s.minute);
  Enable();
}

void CSettingDlg_AutoCounterReset::Enable() {
  state.timeEnabled = state.frequency != kResetNone;
  state.weekdayEnabled = state.frequency == kResetWeekly;
  state.dayEnabled = state.frequency == kResetMonthly;
  StateChanged();
}

void CSettingDlg_AutoCounterReset::OnFrequency(int32_t frequency) {
  state.frequency = frequency;
  Enable();
}

// The check comes before the first write, so a refused day leaves all four items as they were.
// Values of disabled inputs are written too.
bool CSettingDlg_AutoCounterReset::OnOk() {
  long long day = 0;
  // The day must be valid whatever the frequency.
  if (!winkit::CheckIntField(state.day, kFirstDay, kLastDay, &day)) return false;
  // An index outside the known range is stored as monthly.
  const int32_t frequency = state.frequency >= kResetNone && state.frequency < kResetMonthly ? state.frequency
                                                                                              : kResetMonthly;
  WriteSetValue(frequency_, kKey, NumberText(frequency + 1), ChangeRule::kMarkChanged);
  WriteSetValue(weekday_, kKey, NumberText(state.weekday + 1), ChangeRule::kMarkChanged);
  WriteSetValue(day_, kKey, state.day, ChangeRule::kMarkChanged);
  WriteSetValue(time_, kKey, ResetTimeText(state.hour, state.minute), ChangeRule::kMarkChanged);
  return true;
}

}  // namespace unitconf
