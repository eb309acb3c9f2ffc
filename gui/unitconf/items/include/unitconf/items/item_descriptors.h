// Item descriptors: how a setting item is presented and edited, read from its setting-info
// text by the parser of its class (descriptor_factory.h chooses the class by GUI type).
//
// Descriptors are plain records whose fields their users read directly. Every descriptor
// carries its class tag (`descriptorClass`); a user checks it with DescriptorAs<T>() before
// it reads a field of a derived class, since a GUI type's class can change with its
// category and item id (GUI type 79) and an item may have no descriptor at all.
//
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace unitconf {

enum class DescriptorClass : int32_t {
  ItemGUIData,
  ItemGUIData_AfterStr,
  JudgeEdit_ItemGUIData,
  JudgeEditMinMaxLen_ItemGUIData,
  JudgeEditMinMaxSwitchLen_ItemGUIData,
  JudgePanelLockSett_ItemGUIData,
  WepKeyEdit_ItemGUIData,
  WepKeySizeType_ItemGUIData,
  EditMinMaxLen_ItemGUIData,
  EditMaxLenSwitch_ItemGUIData,
  ConfirmPasswd_ItemGUIData,
  JudgeConfirmPasswd_ItemGUIData,
  ConfirmMinMaxPasswd_ItemGUIData,
  List_ItemGUIData,
  JudgeList_ItemGUIData,
  JudgeList_TwoJudge_ItemGUIData,
  ResponseJudgeList_TwoJudge_ItemGUIData,
  SupportedList_ItemGUIData,
  SelectedList_ItemGUIData,
  ChannelSett_ItemGUIData,
  IndexAutoList_ItemGUIData,
  IndexDataList_ItemGUIData,
  FirmUpConfig_ItemGUIData,
  Button_ItemGUIData,
  JudgeButton_ItemGUIData,
  JudgeButtonOpenPage_ItemGUIData,
  IndexOneLine_ItemGUIData,
  IndexOidRepeat_ItemGUIData,
  IndexOidSupportRadios_ItemGUIData,
  IndexAllShow_ItemGUIData,
  Radio_ItemGUIData,
  NotificationOld_ItemGUIData,
  JudgeRadio_ItemGUIData,
  MultipleJudgeRadio_ItemGUIData,
  HiddenParam_JudgeRadio_ItemGUIData,
  JudgeRadio_TwoJudge_ItemGUIData,
  JudgeRadio_ThreeJudge_ItemGUIData,
  Spin_ItemGUIData,
  JudgeSpin_ItemGUIData,
  CustomStr_Spin_ItemGUIData,
  DivideText_ItemGUIData,
  JudgeText_ItemGUIData,
  Slider_ItemGUIData,
  HiddenParam_ItemGUIData,
  TimeData_ItemGUIData,
  TimeGMTData_ItemGUIData,
  DuplexSupport_ItemGUIData,
  NICType_ItemGUIData,
  TextList_ItemGUIData,
  MultiSetting_ItemGUIData,
  TrayPriority_ItemGUIData,
  MultiList_ItemGUIData,
  Conditional_List_ItemGUIData,
};

// The direct base class of a class (ItemGUIData is its own).
DescriptorClass BaseClassOf(DescriptorClass c);
// True when `actual` is `wanted` or derives from it.
bool DescriptorIsA(DescriptorClass actual, DescriptorClass wanted);
// The class's name as the table of classes writes it ("JudgeEdit_ItemGUIData").
const char* DescriptorClassName(DescriptorClass c);

// Every class: its tag as kClass, a constructor that takes the tag of the most derived class,
// and its own fields with their starting values (numbers 0, texts and containers empty).
#define UNITCONF_DESCRIPTOR(Name, Base)                                  \
  static constexpr DescriptorClass kClass = DescriptorClass::Name;      \
  explicit Name(DescriptorClass actual = kClass) : Base(actual) {}

struct ItemGUIData {
  static constexpr DescriptorClass kClass = DescriptorClass::ItemGUIData;
  explicit ItemGUIData(DescriptorClass actual = kClass) : descriptorClass(actual) {}
  virtual ~ItemGUIData() = default;
  ItemGUIData(const ItemGUIData&) = delete;
  ItemGUIData& operator=(const ItemGUIData&) = delete;

  const DescriptorClass descriptorClass;
  std::u16string title;
};

// The descriptor as class T, or null when it is none of T (or derived from T).
template <class T>
T* DescriptorAs(ItemGUIData* data) {
  return data != nullptr && DescriptorIsA(data->descriptorClass, T::kClass)
             ? static_cast<T*>(data)
             : nullptr;
}
template <class T>
const T* DescriptorAs(const ItemGUIData* data) {
  return DescriptorAs<T>(const_cast<ItemGUIData*>(data));
}

// ---- Edit and password descriptors ------------------------------------------------------

struct ItemGUIData_AfterStr : ItemGUIData {
  UNITCONF_DESCRIPTOR(ItemGUIData_AfterStr, ItemGUIData)
  std::u16string afterText;  // shown after the edit field (a unit); empty when not given
};

struct JudgeEdit_ItemGUIData : ItemGUIData_AfterStr {
  UNITCONF_DESCRIPTOR(JudgeEdit_ItemGUIData, ItemGUIData_AfterStr)
  int32_t judgeItemId = 0;  // item of the same page ...
  int32_t judgeValue = 0;   // ... and the value it must hold
};

struct JudgeEditMinMaxLen_ItemGUIData : JudgeEdit_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeEditMinMaxLen_ItemGUIData, JudgeEdit_ItemGUIData)
  int32_t allowEmpty = 0;  // flag: an empty entry is accepted below minLength
  int32_t minLength = 0;
  int32_t maxLength = 0;
};

struct JudgeEditMinMaxSwitchLen_ItemGUIData : JudgeEdit_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeEditMinMaxSwitchLen_ItemGUIData, JudgeEdit_ItemGUIData)
  int32_t switchItemId = 0;       // item whose value 1 switches the limit
  int32_t allowEmpty = 0;
  int32_t minLength = 0;
  int32_t maxLength = 0;
  int32_t switchedMaxLength = 0;  // the limit while `switched` is 1
  int32_t switched = 0;           // set at run time, never read from the text
};

struct JudgePanelLockSett_ItemGUIData : JudgeEdit_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgePanelLockSett_ItemGUIData, JudgeEdit_ItemGUIData)
  int32_t codeLength = 0;       // the code has exactly this many characters
  std::u16string promptText;    // shown in the panel-lock pane
  std::u16string buttonText;    // caption of the button that sets the code
  std::u16string confirmText;   // asked (OK/Cancel) before the code is sent; none when empty
};

struct WepKeyEdit_ItemGUIData : JudgeEdit_ItemGUIData {
  UNITCONF_DESCRIPTOR(WepKeyEdit_ItemGUIData, JudgeEdit_ItemGUIData)
  std::set<int32_t> keySizeItemIds;  // key-size items (GUI type 64) that follow the key length
};

struct WepKeySizeType_ItemGUIData : JudgeEdit_ItemGUIData {
  UNITCONF_DESCRIPTOR(WepKeySizeType_ItemGUIData, JudgeEdit_ItemGUIData)
  std::map<int32_t, int32_t> sizeByKeyLength;  // key length in characters to the size value
};

struct EditMinMaxLen_ItemGUIData : ItemGUIData_AfterStr {
  UNITCONF_DESCRIPTOR(EditMinMaxLen_ItemGUIData, ItemGUIData_AfterStr)
  int32_t allowEmpty = 0;
  int32_t minLength = 0;
  int32_t maxLength = 0;
};

struct EditMaxLenSwitch_ItemGUIData : ItemGUIData_AfterStr {
  UNITCONF_DESCRIPTOR(EditMaxLenSwitch_ItemGUIData, ItemGUIData_AfterStr)
  int32_t switchItemId = 0;  // item of the same page ...
  int32_t switchValue = 0;   // ... whose value switches the limit
  int32_t maxLength = 0;     // while `switched` is 0
  int32_t switchedMaxLength = 0;
  int32_t switched = 0;      // set at run time, never read from the text
};

struct ConfirmPasswd_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(ConfirmPasswd_ItemGUIData, ItemGUIData)
  std::u16string confirmLabel;  // label of the confirmation field; `title` labels the first
};

struct JudgeConfirmPasswd_ItemGUIData : ConfirmPasswd_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeConfirmPasswd_ItemGUIData, ConfirmPasswd_ItemGUIData)
  int32_t judgeItemId = 0;
  int32_t judgeValue = 0;
};

struct ConfirmMinMaxPasswd_ItemGUIData : ConfirmPasswd_ItemGUIData {
  UNITCONF_DESCRIPTOR(ConfirmMinMaxPasswd_ItemGUIData, ConfirmPasswd_ItemGUIData)
  int32_t judgeItemId = 0;  // below 0: no condition
  int32_t judgeValue = 0;
  int32_t allowEmpty = 0;
  int32_t minLength = 0;
  int32_t maxLength = 0;
};

// ---- Choice lists -----------------------------------------------------------------------

struct List_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(List_ItemGUIData, ItemGUIData)
  std::map<int32_t, std::u16string> labelsByValue;  // the choices offered: value to label
  std::map<int32_t, int32_t> valuesByPosition;      // position (from 0) to value
};

struct JudgeList_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeList_ItemGUIData, List_ItemGUIData)
  int32_t judgeItemId = 0;
  int32_t judgeValue = 0;
};

struct JudgeList_TwoJudge_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeList_TwoJudge_ItemGUIData, List_ItemGUIData)
  int32_t judgeItemId1 = 0;
  int32_t judgeValue1 = 0;
  int32_t judgeItemId2 = 0;
  int32_t judgeValue2 = 0;
};

struct ResponseJudgeList_TwoJudge_ItemGUIData : JudgeList_TwoJudge_ItemGUIData {
  UNITCONF_DESCRIPTOR(ResponseJudgeList_TwoJudge_ItemGUIData, JudgeList_TwoJudge_ItemGUIData)
  int32_t responseValue = 0;      // this item's read value that the response watches
  int32_t responseItemId = 0;     // item of the same page that the response changes
  int32_t responseItemValue = 0;  // the value that item must have as read
  int32_t responseSetValue = 0;   // the value it is given
};

struct SupportedList_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(SupportedList_ItemGUIData, List_ItemGUIData)
  int32_t sourceItemId = 0;   // item whose read values decide the choices offered
  int32_t supportedMark = 0;  // a choice is offered when the source holds this under its value
  std::map<int32_t, std::u16string> allLabelsByValue;  // every choice; the first label stays
  std::map<int32_t, int32_t> allValuesByPosition;
};

struct SelectedList_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(SelectedList_ItemGUIData, List_ItemGUIData)
  int32_t sourceItemId = 0;
  std::map<int32_t, std::u16string> allLabelsByValue;   // catalog language; first label stays
  std::map<int32_t, std::u16string> baseLabelsByValue;  // language 1; first label stays
  std::map<int32_t, int32_t> allValuesByPosition;
};

struct ChannelSett_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(ChannelSett_ItemGUIData, List_ItemGUIData)
  int32_t sourceItemId = 0;  // item whose read value lists the channels
};

struct IndexAutoList_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(IndexAutoList_ItemGUIData, List_ItemGUIData)
  int32_t sourceItemId = 0;
  std::map<int32_t, int32_t> matchFlags;         // position to 1 when it matched (0 after parsing)
  std::map<int32_t, std::u16string> matchTexts;  // position to the source value it matched
};

struct IndexDataList_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(IndexDataList_ItemGUIData, List_ItemGUIData)
  int32_t countItemId = 0;  // items of the same page holding the entry count, ...
  int32_t labelItemId = 0;  // ... the entry labels under "1" to the count ...
  int32_t valueItemId = 0;  // ... and the entry values under the same keys
  int32_t entryCount = 0;                          // filled at run time
  std::map<int32_t, std::u16string> labelsByIndex;  // filled at run time
  std::map<std::u16string, int32_t> valuesByLabel;  // filled at run time
};

struct FirmUpConfig_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(FirmUpConfig_ItemGUIData, ItemGUIData)
  std::map<std::u16string, std::u16string> namesByFirmwareId;  // firmware id as reported
};

// ---- Buttons ----------------------------------------------------------------------------

struct Button_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(Button_ItemGUIData, ItemGUIData)
  int32_t sendValue = 0;       // what a press sends (written in decimal)
  std::u16string buttonText;   // the button's caption
  std::u16string confirmText;  // asked (OK/Cancel) before the button acts; none when empty
};

struct JudgeButton_ItemGUIData : Button_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeButton_ItemGUIData, Button_ItemGUIData)
  int32_t judgeItemId = 0;  // below 0: no condition
  int32_t judgeValue = 0;
};

struct JudgeButtonOpenPage_ItemGUIData : JudgeButton_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeButtonOpenPage_ItemGUIData, JudgeButton_ItemGUIData)
  int32_t targetId = 0;       // 19 with 11 or 21: the e-mail test
  int32_t targetSubId = 0;
  std::u16string targetText;  // the rest of the text after targetSubId, as written
};

// ---- Radio choices: exactly two choices, some under conditions ---------------------------

struct Radio_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(Radio_ItemGUIData, ItemGUIData)
  int32_t value1 = 0;
  std::u16string label1;
  int32_t value2 = 0;
  std::u16string label2;
  int32_t noticeItemId = 0;
  int32_t noticeItemValue = 0;
  int32_t hasNotice = 0;
  int32_t noticeValue = 0;
  std::u16string noticeText;
};

// The old notification error-type items: four of them share one pane.
struct NotificationOld_ItemGUIData : Radio_ItemGUIData {
  UNITCONF_DESCRIPTOR(NotificationOld_ItemGUIData, Radio_ItemGUIData)
  std::vector<int32_t> companionItemIds;  // the items shown with this one, in text order
  std::u16string checkLabel;              // the text's own title: caption of the check box
};

struct JudgeRadio_ItemGUIData : Radio_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeRadio_ItemGUIData, Radio_ItemGUIData)
  int32_t judgeItemId = 0;
  int32_t judgeValue = 0;
};

struct MultipleJudgeRadio_ItemGUIData : JudgeRadio_ItemGUIData {
  UNITCONF_DESCRIPTOR(MultipleJudgeRadio_ItemGUIData, JudgeRadio_ItemGUIData)
  int32_t noticeItemId1 = 0;  // the states of these two items choose ...
  int32_t noticeItemId2 = 0;
  std::u16string noticeText1;  // ... one of the three notices
  std::u16string noticeText2;
  std::u16string noticeText3;
};

struct HiddenParam_JudgeRadio_ItemGUIData : JudgeRadio_ItemGUIData {
  UNITCONF_DESCRIPTOR(HiddenParam_JudgeRadio_ItemGUIData, JudgeRadio_ItemGUIData)
  int32_t hiddenItemId1 = 0;  // sent with this item while its set value is value1
  int32_t hiddenItemId2 = 0;  // sent with this item while its set value is value2
};

struct JudgeRadio_TwoJudge_ItemGUIData : Radio_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeRadio_TwoJudge_ItemGUIData, Radio_ItemGUIData)
  int32_t judgeItemId1 = 0;
  int32_t judgeItemId2 = 0;
  int32_t judgeValue1 = 0;
  int32_t judgeValue2 = 0;
};

struct JudgeRadio_ThreeJudge_ItemGUIData : Radio_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeRadio_ThreeJudge_ItemGUIData, Radio_ItemGUIData)
  int32_t judgeItemId1 = 0;
  int32_t judgeItemId2 = 0;
  int32_t judgeItemId3 = 0;
  int32_t judgeValue1 = 0;
  int32_t judgeValue2 = 0;
  int32_t judgeValue3 = 0;
};

// ---- Spins, sliders and single values ---------------------------------------------------

struct Spin_ItemGUIData : ItemGUIData_AfterStr {
  UNITCONF_DESCRIPTOR(Spin_ItemGUIData, ItemGUIData_AfterStr)
  int32_t minValue = 0;  // not tested against maxValue
  int32_t maxValue = 0;
};

struct JudgeSpin_ItemGUIData : Spin_ItemGUIData {
  UNITCONF_DESCRIPTOR(JudgeSpin_ItemGUIData, Spin_ItemGUIData)
  int32_t judgeItemId = 0;
  int32_t judgeValue = 0;
};

// afterText is a format taking minValue and maxValue: the hint beside the edit.
struct CustomStr_Spin_ItemGUIData : Spin_ItemGUIData {
  UNITCONF_DESCRIPTOR(CustomStr_Spin_ItemGUIData, Spin_ItemGUIData)
  std::u16string unitText;  // follows the value, after a blank, in its value text
};

struct DivideText_ItemGUIData : ItemGUIData_AfterStr {
  UNITCONF_DESCRIPTOR(DivideText_ItemGUIData, ItemGUIData_AfterStr)
  int32_t divisor = 0;  // the value shows divided by this, rounded up; 0 shows nothing
};

// afterText is shown while the condition on the item's own value holds.
struct JudgeText_ItemGUIData : ItemGUIData_AfterStr {
  UNITCONF_DESCRIPTOR(JudgeText_ItemGUIData, ItemGUIData_AfterStr)
  int32_t showWhenEqual = 0;  // 1: holds when the value equals compareValue; 0: when not
  int32_t compareValue = 0;
  std::u16string otherText;   // kept, shown nowhere
};

struct Slider_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(Slider_ItemGUIData, ItemGUIData)
  int32_t minValue = 0;
  int32_t maxValue = 0;
  int32_t tickStep = 0;
  std::u16string lowEndText;   // as written; the ends show minValue and maxValue
  std::u16string highEndText;
};

struct HiddenParam_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(HiddenParam_ItemGUIData, ItemGUIData)
  int32_t hasFixedValue = 0;  // 1: always sent with fixedValue
  int32_t fixedValue = 0;
};

// ---- Value tables and lists derived from other items ------------------------------------

struct TimeData_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(TimeData_ItemGUIData, ItemGUIData)
  int32_t dateFormatItemId = 0;  // item whose value gives the date order
  int32_t dateFormat = 0;        // that value, stored each time the value text is made
};

struct TimeGMTData_ItemGUIData : TimeData_ItemGUIData {
  UNITCONF_DESCRIPTOR(TimeGMTData_ItemGUIData, TimeData_ItemGUIData)
  std::map<int32_t, std::u16string> zoneLabelsByValue;  // hours*100+minutes to label
  std::map<int32_t, int32_t> zoneValuesByPosition;
};

struct DuplexSupport_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(DuplexSupport_ItemGUIData, ItemGUIData)
  int32_t judgeItemId = 0;
  int32_t judgeValue = 0;
  std::map<int32_t, std::u16string> labelsByValue;
};

struct NICType_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(NICType_ItemGUIData, ItemGUIData)
  int32_t firstTextItemId = 0;   // items whose values make the network-card name
  int32_t secondTextItemId = 0;
  std::map<int32_t, std::u16string> labelsByValue;  // stands for the second item when absent
  std::u16string nicName;                           // made by the resolver
};

struct TextList_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(TextList_ItemGUIData, ItemGUIData)
  int32_t nameItemId = 0;  // item whose values name the lines
  int32_t entryCount = 0;
  std::map<int32_t, std::u16string> labelsByValue;
};

struct MultiSetting_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(MultiSetting_ItemGUIData, ItemGUIData)
  std::vector<int32_t> targetItemIds;                         // sent with this item
  std::map<std::u16string, std::u16string> labelsByValueText;  // value text to label
  std::map<int32_t, std::u16string> valueTextsByPosition;
};

struct TrayPriority_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(TrayPriority_ItemGUIData, List_ItemGUIData)
  int32_t sourceItemId = 0;  // item whose values are the priority orders offered
  int32_t trayCount = 0;
  std::map<int32_t, std::u16string> trayNames;  // tray number to name
};

struct MultiList_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(MultiList_ItemGUIData, List_ItemGUIData)
  int32_t labelItemId = 0;  // table item whose values are the choice labels ...
  int32_t valueItemId = 0;  // ... and the one whose values are the choice values
  std::u16string emptyListText;
  int32_t countItemId = -1;     // item limiting the choices; -1 without
  int32_t noChoicesValue = -1;  // its value meaning none; -1 without
};

struct Conditional_List_ItemGUIData : List_ItemGUIData {
  UNITCONF_DESCRIPTOR(Conditional_List_ItemGUIData, List_ItemGUIData)
  int32_t conditionItemId = 0;  // while it reads conditionValue only the first choice shows
  int32_t conditionValue = 0;
  std::map<int32_t, std::u16string> allLabelsByValue;
  std::map<int32_t, int32_t> allValuesByPosition;
};

// ---- Indexed tables ---------------------------------------------------------------------

struct IndexOneLine_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(IndexOneLine_ItemGUIData, ItemGUIData)
  std::u16string lineText;  // a value shows as lineText, " : " and the value
};

struct IndexOidRepeat_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(IndexOidRepeat_ItemGUIData, ItemGUIData)
  std::vector<int32_t> repeatedItemIds;  // one table row, in text order, repeats kept
};

struct IndexOidSupportRadios_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(IndexOidSupportRadios_ItemGUIData, ItemGUIData)
  // The radios are owned here and deleted from the last to the first.
  ~IndexOidSupportRadios_ItemGUIData() override {
    while (!indexRadios.empty()) indexRadios.pop_back();
  }
  int32_t sourceItemId = 0;   // item whose values under "1", "2", ... mark supported indexes
  int32_t supportedMark = 0;
  std::vector<std::unique_ptr<Radio_ItemGUIData>> indexRadios;  // the first for index 1
};

struct IndexAllShow_ItemGUIData : ItemGUIData {
  UNITCONF_DESCRIPTOR(IndexAllShow_ItemGUIData, ItemGUIData)
  std::vector<std::u16string> omittedValues;  // value texts the all-values display leaves out
};

}  // namespace unitconf
