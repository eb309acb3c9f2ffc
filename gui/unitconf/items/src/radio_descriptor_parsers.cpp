// Radio choice descriptors: two choices, under none, one, two or three conditions, with an
// optional notice, companion items sent along, or the old notification error-type pane.
#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf {

namespace {

bool ReadChoice(SettingInfoReader* r, std::u16string* label, int32_t* value) {
  return r->Label(label) && r->Number(value);
}

// Choice 2 must follow choice 1 directly. Texts with a field after each value need ReadChoice
// instead, as in ParseHiddenParamJudgeRadio.
bool ReadBothChoices(SettingInfoReader* r, Radio_ItemGUIData* d) {
  return ReadChoice(r, &d->label1, &d->value1) && ReadChoice(r, &d->label2, &d->value2);
}

// The notice counts only when the text gives it whole; a text that stops inside it is
// still accepted.
bool ReadOptionalNotice(SettingInfoReader* r, Radio_ItemGUIData* d) {
  // The && stops at the first missing field, and the fields before it are already stored.
  // hasNotice, not the other notice fields, tells whether the notice is complete.
  const bool whole = r->Number(&d->noticeItemId) && r->Number(&d->noticeItemValue) &&
                     r->Number(&d->noticeValue) && r->Label(&d->noticeText);
  d->hasNotice = whole ? 1 : 0;
  // Clears the id that a cut-off notice may have left; the other notice fields keep what was read.
  if (!whole) d->noticeItemId = 0;
  return true;
}

// Two item ids, one value and three texts must all be there for hasNotice to be 1. Unlike in
// ReadOptionalNotice, an incomplete notice leaves the ids already read in place, so check
// hasNotice before using them.
bool ReadOptionalThreeNotices(SettingInfoReader* r, MultipleJudgeRadio_ItemGUIData* d) {
  const bool whole = r->Number(&d->noticeItemId1) && r->Number(&d->noticeItemId2) &&
                     r->Number(&d->noticeValue) && r->Label(&d->noticeText1) &&
                     r->Label(&d->noticeText2) && r->Label(&d->noticeText3);
  d->hasNotice = whole ? 1 : 0;
  return true;
}

bool ReadJudge(SettingInfoReader* r, int32_t* item_id, int32_t* value) {
  return r->Number(item_id) && r->Number(value);
}

}  // namespace

// For example, "Mode,Off,0,On,1" gives the choices the values 0 and 1 and, as the text ends there,
// hasNotice 0.
bool ParseRadio(std::u16string_view text, Radio_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadBothChoices(&r, d) && ReadOptionalNotice(&r, d);
}

bool ParseJudgeRadio(std::u16string_view text, JudgeRadio_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         ReadBothChoices(&r, d) && ReadOptionalNotice(&r, d);
}

bool ParseMultipleJudgeRadio(std::u16string_view text, MultipleJudgeRadio_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         ReadBothChoices(&r, d) && ReadOptionalThreeNotices(&r, d);
}

bool ParseJudgeRadioTwoJudge(std::u16string_view text, JudgeRadio_TwoJudge_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId1, &d->judgeValue1) &&
         ReadJudge(&r, &d->judgeItemId2, &d->judgeValue2) && ReadBothChoices(&r, d);
}

// Six numbers, three id and value pairs, stand between the title and the first label; all are
// required.
bool ParseJudgeRadioThreeJudge(std::u16string_view text, JudgeRadio_ThreeJudge_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId1, &d->judgeValue1) &&
         ReadJudge(&r, &d->judgeItemId2, &d->judgeValue2) &&
         ReadJudge(&r, &d->judgeItemId3, &d->judgeValue3) && ReadBothChoices(&r, d);
}

bool ParseHiddenParamJudgeRadio(std::u16string_view text,
                                HiddenParam_JudgeRadio_ItemGUIData* d) {
  SettingInfoReader r(text);
  // Each choice's value is followed by the item sent with it.
  return r.Label(&d->title) && ReadJudge(&r, &d->judgeItemId, &d->judgeValue) &&
         ReadChoice(&r, &d->label1, &d->value1) && r.Number(&d->hiddenItemId1) &&
         ReadChoice(&r, &d->label2, &d->value2) && r.Number(&d->hiddenItemId2);
}

// Reads the check label, a count, that many companion ids and then the two choices, with no judge
// pair and no notice.
bool ParseNotificationOld(std::u16string_view text, uint32_t item_id,
                          NotificationOld_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->checkLabel)) return false;
  // Items other than 65 and 70 keep the check label as their title.
  d->title = d->checkLabel;
  // Two of the items head the shared pane with a title of their own.
  const char16_t* pane_title = item_id == 65 ? u"NIC002310000" : item_id == 70 ? u"NIC002320000"
                                                                               : nullptr;
  if (pane_title != nullptr) {
    bool found = false;
    // Only title is replaced; checkLabel keeps the label from the text.
    d->title = GetCatalogString(pane_title, &found);
  }
  int32_t count = 0;
  if (!r.Number(&count)) return false;
  // The count must be exact: if it is too high, the loop takes the choices for companion ids,
  // because a label without digits reads as 0. Zero or less reads none.
  for (int32_t i = 0; i < count; ++i) {
    int32_t companion = 0;
    if (!r.Number(&companion)) return false;
    d->companionItemIds.push_back(companion);
  }
  return ReadBothChoices(&r, d);
}

}  // namespace unitconf
