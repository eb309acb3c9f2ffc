// The parsers of the descriptor classes: each reads the fields of its GUI types from the
// setting-info text into a new descriptor and returns true when every required field was
// there. The factory (descriptor_factory.cpp) chooses one by GUI type.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "unitconf/items/item_descriptors.h"

namespace unitconf {

using SelectionList = std::vector<int32_t>;

// Edit and password descriptors.
bool ParseAfterStr(std::u16string_view text, ItemGUIData_AfterStr* d);
// Reads title, judge item id, judge value and then the unit text. A text that ends after the judge
// value still succeeds; one that ends earlier returns false, with the fields read so far already
// stored in d.
bool ParseJudgeEdit(std::u16string_view text, JudgeEdit_ItemGUIData* d);
bool ParseEditMinMaxLen(std::u16string_view text, EditMinMaxLen_ItemGUIData* d);
// All six fields are required: title, judge pair, allow-empty flag, minimum and maximum. The
// inherited afterText is not filled here.
bool ParseJudgeEditMinMaxLen(std::u16string_view text, JudgeEditMinMaxLen_ItemGUIData* d);
bool ParseEditMaxLenSwitch(std::u16string_view text, EditMaxLenSwitch_ItemGUIData* d);
// Unlike in ParseEditMaxLenSwitch, the switch here is an item id alone, with no value after it,
// and switchedMaxLength comes last, behind the normal limits.
bool ParseJudgeEditMinMaxSwitchLen(std::u16string_view text,
                                   JudgeEditMinMaxSwitchLen_ItemGUIData* d);
bool ParseJudgePanelLockSett(std::u16string_view text, JudgePanelLockSett_ItemGUIData* d);
// Accepts a text that ends right after the judge pair; d then gains no key-size ids.
bool ParseWepKeyEdit(std::u16string_view text, WepKeyEdit_ItemGUIData* d);
// selection holds zero-based pair numbers, not key lengths. When it is empty, the count in the
// text decides how many pairs are read.
bool ParseWepKeySizeType(std::u16string_view text, const SelectionList& selection,
                         WepKeySizeType_ItemGUIData* d);
bool ParseConfirmPasswd(std::u16string_view text, ConfirmPasswd_ItemGUIData* d);
// Here the judge pair stands before the confirm label; ParseConfirmMinMaxPasswd expects it after,
// so the two texts are not interchangeable.
bool ParseJudgeConfirmPasswd(std::u16string_view text, JudgeConfirmPasswd_ItemGUIData* d);
bool ParseConfirmMinMaxPasswd(std::u16string_view text, ConfirmMinMaxPasswd_ItemGUIData* d);

// Choice lists.
bool ParseList(std::u16string_view text, const SelectionList& selection, List_ItemGUIData* d);
// selection must be in ascending order without repeats, since the pairs are matched in one forward
// pass; the same holds for the other lists read through ReadChoiceList.
bool ParseJudgeList(std::u16string_view text, const SelectionList& selection,
                    JudgeList_ItemGUIData* d);
bool ParseJudgeListTwoJudge(std::u16string_view text, const SelectionList& selection,
                            JudgeList_TwoJudge_ItemGUIData* d);
// Four numbers follow the list, so the count in the text must match its pairs exactly, even when
// selection keeps only some of them.
bool ParseResponseJudgeListTwoJudge(std::u16string_view text, const SelectionList& selection,
                                    ResponseJudgeList_TwoJudge_ItemGUIData* d);
// Fills allLabelsByValue and allValuesByPosition, not the labelsByValue and valuesByPosition that
// ParseList fills.
bool ParseSupportedList(std::u16string_view text, const SelectionList& selection,
                        SupportedList_ItemGUIData* d);
bool ParseSelectedList(std::u16string_view text, const SelectionList& selection,
                       SelectedList_ItemGUIData* d);
// Reads no choices: only title and source item id come from the text.
bool ParseChannelSett(std::u16string_view text, ChannelSett_ItemGUIData* d);
// The count says how many id and name pairs follow; zero or less adds no names and still succeeds.
bool ParseFirmUpConfig(std::u16string_view text, FirmUpConfig_ItemGUIData* d);

// Buttons.
bool ParseButton(std::u16string_view text, Button_ItemGUIData* d);
bool ParseJudgeButtonOfType43(std::u16string_view text, JudgeButton_ItemGUIData* d);
bool ParseJudgeButtonOfType45(std::u16string_view text, JudgeButton_ItemGUIData* d);
bool ParseJudgeButtonOpenPage(std::u16string_view text, JudgeButtonOpenPage_ItemGUIData* d);

// Indexed tables.
bool ParseIndexOneLineOfType60(std::u16string_view text, IndexOneLine_ItemGUIData* d);
bool ParseIndexOneLineOfType61(std::u16string_view text, IndexOneLine_ItemGUIData* d);
bool ParseIndexOidRepeat(std::u16string_view text, IndexOidRepeat_ItemGUIData* d);
bool ParseIndexOidSupportRadios(std::u16string_view text, IndexOidSupportRadios_ItemGUIData* d);
bool ParseIndexAllShow(std::u16string_view text, IndexAllShow_ItemGUIData* d);
bool ParseIndexDataList(std::u16string_view text, IndexDataList_ItemGUIData* d);
bool ParseIndexAutoList(std::u16string_view text, IndexAutoList_ItemGUIData* d);

// Radio choices.
bool ParseRadio(std::u16string_view text, Radio_ItemGUIData* d);
bool ParseJudgeRadio(std::u16string_view text, JudgeRadio_ItemGUIData* d);
bool ParseMultipleJudgeRadio(std::u16string_view text, MultipleJudgeRadio_ItemGUIData* d);
// No notice is read after the choices, so anything behind the second value is ignored.
bool ParseJudgeRadioTwoJudge(std::u16string_view text, JudgeRadio_TwoJudge_ItemGUIData* d);
bool ParseJudgeRadioThreeJudge(std::u16string_view text, JudgeRadio_ThreeJudge_ItemGUIData* d);
bool ParseHiddenParamJudgeRadio(std::u16string_view text,
                                HiddenParam_JudgeRadio_ItemGUIData* d);
// item_id affects the title alone; the fields are read the same way for every item.
bool ParseNotificationOld(std::u16string_view text, uint32_t item_id,
                          NotificationOld_ItemGUIData* d);

// Spins, sliders and single values.
bool ParseSpin(std::u16string_view text, Spin_ItemGUIData* d);
bool ParseJudgeSpin(std::u16string_view text, JudgeSpin_ItemGUIData* d);
bool ParseCustomStrSpin(std::u16string_view text, CustomStr_Spin_ItemGUIData* d);
bool ParseSlider(std::u16string_view text, Slider_ItemGUIData* d);
bool ParseDivideText(std::u16string_view text, DivideText_ItemGUIData* d);
bool ParseJudgeText(std::u16string_view text, JudgeText_ItemGUIData* d);
bool ParseHiddenParam(std::u16string_view text, HiddenParam_ItemGUIData* d);

// Value tables and derived lists.
bool ParseTimeData(std::u16string_view text, TimeData_ItemGUIData* d);
bool ParseTimeGMTData(std::u16string_view text, TimeGMTData_ItemGUIData* d);
bool ParseDuplexSupport(std::u16string_view text, DuplexSupport_ItemGUIData* d);
bool ParseNICType(std::u16string_view text, NICType_ItemGUIData* d);
bool ParseTextList(std::u16string_view text, TextList_ItemGUIData* d);
bool ParseTrayPriority(std::u16string_view text, TrayPriority_ItemGUIData* d);
bool ParseMultiSetting(std::u16string_view text, const SelectionList& selection,
                       MultiSetting_ItemGUIData* d);
bool ParseMultiList(std::u16string_view text, MultiList_ItemGUIData* d);
bool ParseConditionalList(std::u16string_view text, const SelectionList& selection,
                          Conditional_List_ItemGUIData* d);

}  // namespace unitconf
