// Edit and password descriptors: texts with a unit, a condition, length limits, a switched
// limit, the panel lock code, WEP keys and passwords typed twice.
#include <algorithm>

#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"

namespace unitconf {

namespace {

// Both numbers come off the shared reader, id first. A missing id stops the &&, and value is then
// left as it was.
bool ReadJudge(SettingInfoReader* r, int32_t* item_id, int32_t* value) {
  return r->Number(item_id) && r->Number(value);
}

// The flag is stored as 1 only when its number is exactly 1; another number, such as 2, gives 0.
// The limits are stored as read, with no check of one against the other.
bool ReadLengthLimits(SettingInfoReader* r, int32_t* allow_empty, int32_t* min_length,
                      int32_t* max_length) {
  return r->Flag(allow_empty) && r->Number(min_length) && r->Number(max_length);
}

// The optional unit text that ends several types: a text that stops before it is complete.
bool ReadOptionalAfterText(SettingInfoReader* r, ItemGUIData_AfterStr* d) {
  // The result of Label is dropped: with no field left, afterText keeps its earlier content and
  // the parser still succeeds.
  r->Label(&d->afterText);
  return true;
}

}  // namespace

bool ParseAfterStr(std::u16string_view text, ItemGUIData_AfterStr* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadOptionalAfterText(&r, d);
}

// The order of the && terms is the order of the fields. "Time,12,3,sec" gives judgeItemId 12,
// judgeValue 3 and takes the last field as the unit text. In "Time,,3" the empty field is skipped,
// so 3 becomes the judge id and the missing value makes the parse fail.
bool ParseJudgeEdit(std::u16string_view text, JudgeEdit_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         ReadOptionalAfterText(&r, d);
}

bool ParseEditMinMaxLen(std::u16string_view text, EditMinMaxLen_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadLengthLimits(&r, &d->allowEmpty, &d->minLength, &d->maxLength);
}

bool ParseJudgeEditMinMaxLen(std::u16string_view text, JudgeEditMinMaxLen_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         ReadLengthLimits(&r, &d->allowEmpty, &d->minLength, &d->maxLength);
}

bool ParseEditMaxLenSwitch(std::u16string_view text, EditMaxLenSwitch_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->switchItemId) && r.Number(&d->switchValue) &&
         r.Number(&d->maxLength) && r.Number(&d->switchedMaxLength);
}

bool ParseJudgeEditMinMaxSwitchLen(std::u16string_view text,
                                   JudgeEditMinMaxSwitchLen_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         r.Number(&d->switchItemId) &&
         ReadLengthLimits(&r, &d->allowEmpty, &d->minLength, &d->maxLength) &&
         r.Number(&d->switchedMaxLength);
}

// The three labels after codeLength are required; only the unit text at the end may be missing.
bool ParseJudgePanelLockSett(std::u16string_view text, JudgePanelLockSett_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         r.Number(&d->codeLength) && r.Label(&d->promptText) && r.Label(&d->buttonText) &&
         r.Label(&d->confirmText) && ReadOptionalAfterText(&r, d);
}

// A field without digits reads as 0 and is inserted like any other id, so the list ends only where
// the text does.
bool ParseWepKeyEdit(std::u16string_view text, WepKeyEdit_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !ReadJudge(&r, &d->judgeItemId, &d->judgeValue)) return false;
  // An open list: every remaining field names a key-size item.
  for (int32_t item_id = 0; r.Number(&item_id);) d->keySizeItemIds.insert(item_id);
  return true;
}

bool ParseWepKeySizeType(std::u16string_view text, const SelectionList& selection,
                         WepKeySizeType_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  // The count has to be present even with a selection, although only the unfiltered case uses it.
  if (!r.Label(&d->title) || !ReadJudge(&r, &d->judgeItemId, &d->judgeValue) ||
      !r.Number(&count)) {
    return false;
  }
  // Without a selection list exactly the counted pairs; with one, every pair up to the one
  // with the list's highest number, keeping the listed ones.
  const bool filtered = !selection.empty();
  // For selection {0, 2} the highest number is 2, so three pairs are read and pair 1 is passed
  // over. The 64-bit sum keeps the + 1 from overflowing at the int32 maximum.
  const int64_t pairs = filtered ? int64_t{*std::max_element(selection.begin(), selection.end())} + 1
                                 : int64_t{count};
  for (int64_t pair = 0; pair < pairs; ++pair) {
    int32_t key_length = 0;
    int32_t size_value = 0;
    // A pair that will not be kept is still read, since that is what moves the reader on to the
    // next one. A text that ends before the last needed pair fails.
    if (!r.Number(&key_length) || !r.Number(&size_value)) return false;
    // The whole selection is searched for each pair, so here its order and repeats do not matter.
    if (!filtered || std::find(selection.begin(), selection.end(), pair) != selection.end()) {
      // A repeated key length keeps the size of its last kept pair.
      d->sizeByKeyLength[key_length] = size_value;
    }
  }
  return true;
}

bool ParseConfirmPasswd(std::u16string_view text, ConfirmPasswd_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Label(&d->confirmLabel);
}

bool ParseJudgeConfirmPasswd(std::u16string_view text, JudgeConfirmPasswd_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         r.Label(&d->confirmLabel);
}

bool ParseConfirmMinMaxPasswd(std::u16string_view text, ConfirmMinMaxPasswd_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Label(&d->confirmLabel) &&
         ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         ReadLengthLimits(&r, &d->allowEmpty, &d->minLength, &d->maxLength);
}

}  // namespace unitconf
