// Choice-list descriptors: plain lists, lists under one or two conditions, a list whose
// change sets another item, lists offered by what the device reports, the wireless channel
// list and the firmware names of the firmware-update item.
#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"

namespace unitconf {

namespace {

// The pairs of a list whose later label for a value replaces the earlier one.
bool ReadChoices(SettingInfoReader* r, const SelectionList& selection, bool fields_follow,
                 List_ItemGUIData* d) {
  return ReadChoiceList(r, selection, fields_follow, [d](const ChoicePair& pair) {
    d->labelsByValue[pair.value] = SettingInfoReader::LabelOf(pair.labelField);
    d->valuesByPosition[pair.position] = pair.value;
  });
}

bool ReadTwoJudges(SettingInfoReader* r, JudgeList_TwoJudge_ItemGUIData* d) {
  return r->Number(&d->judgeItemId1) && r->Number(&d->judgeValue1) &&
         r->Number(&d->judgeItemId2) && r->Number(&d->judgeValue2);
}

}  // namespace

bool ParseList(std::u16string_view text, const SelectionList& selection, List_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadChoices(&r, selection, false, d);
}

bool ParseJudgeList(std::u16string_view text, const SelectionList& selection,
                    JudgeList_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->judgeItemId) && r.Number(&d->judgeValue) &&
         ReadChoices(&r, selection, false, d);
}

bool ParseJudgeListTwoJudge(std::u16string_view text, const SelectionList& selection,
                            JudgeList_TwoJudge_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadTwoJudges(&r, d) && ReadChoices(&r, selection, false, d);
}

bool ParseResponseJudgeListTwoJudge(std::u16string_view text, const SelectionList& selection,
                                    ResponseJudgeList_TwoJudge_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && ReadTwoJudges(&r, d) && ReadChoices(&r, selection, true, d) &&
         r.Number(&d->responseValue) && r.Number(&d->responseItemId) &&
         r.Number(&d->responseItemValue) && r.Number(&d->responseSetValue);
}

bool ParseSupportedList(std::u16string_view text, const SelectionList& selection,
                        SupportedList_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->sourceItemId) || !r.Number(&d->supportedMark)) {
    return false;
  }
  // The first label of a value stays; every kept pair has its position.
  return ReadChoiceList(&r, selection, false, [d](const ChoicePair& pair) {
    d->allLabelsByValue.try_emplace(pair.value, SettingInfoReader::LabelOf(pair.labelField));
    d->allValuesByPosition[pair.position] = pair.value;
  });
}

bool ParseSelectedList(std::u16string_view text, const SelectionList& selection,
                       SelectedList_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->sourceItemId)) return false;
  // Each label in the catalog language and in language 1; the first of a value stays.
  return ReadChoiceList(&r, selection, false, [d](const ChoicePair& pair) {
    d->allLabelsByValue.try_emplace(pair.value, SettingInfoReader::LabelOf(pair.labelField));
    d->baseLabelsByValue.try_emplace(pair.value,
                                     SettingInfoReader::LabelOf(pair.labelField, true));
    d->allValuesByPosition[pair.position] = pair.value;
  });
}

bool ParseChannelSett(std::u16string_view text, ChannelSett_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->sourceItemId);
}

bool ParseFirmUpConfig(std::u16string_view text, FirmUpConfig_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  if (!r.Label(&d->title) || !r.Number(&count)) return false;
  for (int32_t pair = 0; pair < count; ++pair) {
    std::u16string firmware_id;
    if (!r.Key(&firmware_id)) return false;
    std::u16string name;
    // The name of the last pair may be left out: that id then shows an empty name.
    if (!r.Label(&name) && pair + 1 < count) return false;
    d->namesByFirmwareId[firmware_id] = name;
  }
  return true;
}

}  // namespace unitconf
