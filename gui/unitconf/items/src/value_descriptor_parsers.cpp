// Spin, slider and single-value descriptors: ranges, a divisor, a text shown under a
// condition on the item's own value, and hidden parameters sent with a fixed value.
#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"

namespace unitconf {

namespace {

bool ReadRange(SettingInfoReader* r, Spin_ItemGUIData* d) {
  return r->Number(&d->minValue) && r->Number(&d->maxValue);
}

// Optional tails: a text that stops early keeps what it gave.
bool ReadOptionalLabel(SettingInfoReader* r, std::u16string* label) {
  r->Label(label);
  return true;
}

}  // namespace

bool ParseSpin(std::u16string_view text, Spin_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadRange(&r, d) && ReadOptionalLabel(&r, &d->afterText);
}

bool ParseJudgeSpin(std::u16string_view text, JudgeSpin_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->judgeItemId) && r.Number(&d->judgeValue) &&
         ReadRange(&r, d) && ReadOptionalLabel(&r, &d->afterText);
}

bool ParseCustomStrSpin(std::u16string_view text, CustomStr_Spin_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !ReadRange(&r, d)) return false;
  if (r.Label(&d->afterText)) r.Label(&d->unitText);
  return true;
}

bool ParseSlider(std::u16string_view text, Slider_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->minValue) || !r.Number(&d->maxValue) ||
      !r.Number(&d->tickStep)) {
    return false;
  }
  // The end texts are keys: kept as written, never looked up.
  if (r.Key(&d->lowEndText)) r.Key(&d->highEndText);
  return true;
}

bool ParseDivideText(std::u16string_view text, DivideText_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->divisor) && ReadOptionalLabel(&r, &d->afterText);
}

bool ParseJudgeText(std::u16string_view text, JudgeText_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Flag(&d->showWhenEqual) || !r.Number(&d->compareValue)) {
    return false;
  }
  if (r.Label(&d->otherText)) r.Label(&d->afterText);
  return true;
}

bool ParseHiddenParam(std::u16string_view text, HiddenParam_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t flag = 0;
  if (!r.Label(&d->title) || !r.Number(&flag)) return false;
  // Strict: only 0 and 1 mean anything; a fixed value is required with 1.
  if (flag != 0 && flag != 1) return false;
  d->hasFixedValue = flag;
  return r.Number(&d->fixedValue) || flag == 0;
}

}  // namespace unitconf
