// Button descriptors: a command that sends a fixed value at once, the same under a
// condition, and a button that opens a further dialog.
#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"

namespace unitconf {

namespace {

// The caption and the question, both optional: the text may end before either.
void ReadOptionalButtonTexts(SettingInfoReader* r, Button_ItemGUIData* d) {
  if (r->Label(&d->buttonText)) r->Label(&d->confirmText);
}

}  // namespace

bool ParseButton(std::u16string_view text, Button_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->sendValue)) return false;
  ReadOptionalButtonTexts(&r, d);
  return true;
}

bool ParseJudgeButtonOfType43(std::u16string_view text, JudgeButton_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->sendValue)) return false;
  // The condition counts only when the text gives everything up to its value; otherwise
  // the button has none (an item id below 0).
  const bool whole_condition = r.Label(&d->buttonText) && r.Label(&d->confirmText) &&
                               r.Number(&d->judgeItemId) && r.Number(&d->judgeValue);
  if (!whole_condition) {
    d->judgeItemId = -1;
    d->judgeValue = 0;
  }
  return true;
}

bool ParseJudgeButtonOfType45(std::u16string_view text, JudgeButton_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->judgeItemId) || !r.Number(&d->judgeValue) ||
      !r.Number(&d->sendValue)) {
    return false;
  }
  ReadOptionalButtonTexts(&r, d);
  return true;
}

bool ParseJudgeButtonOpenPage(std::u16string_view text, JudgeButtonOpenPage_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->judgeItemId) || !r.Number(&d->judgeValue)) {
    return false;
  }
  // A caption needs its target; the rest of the text after the target is kept as written.
  if (!r.Label(&d->buttonText)) return true;
  if (!r.Number(&d->targetId) || !r.Number(&d->targetSubId)) return false;
  d->targetText = r.Rest();
  return true;
}

}  // namespace unitconf
