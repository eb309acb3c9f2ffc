/*
 * Answers questions about the descriptor classes: what a class derives from, what it is called,
 * and whether it counts as another class. One constant table holds the rows, and the row number is
 * the enum value, which a compile-time check enforces. Lookups index that table through a single
 * bounds-checked function, and the is-a test follows the base column upward until it meets the
 * wanted class or the root.
 */
#include "unitconf/items/item_descriptors.h"

#include <iterator>

namespace unitconf {

namespace {

// One row of the table. The root names itself as base, so base is a valid class in every row and
// no null marker is needed.
struct ClassEntry {
  DescriptorClass self;
  DescriptorClass base;
  const char* name;
};

// #Name turns the enumerator into a string literal, so the name cannot drift from the enum and the
// pointer stays valid for the whole run.
#define UNITCONF_CLASS(Name, Base) {DescriptorClass::Name, DescriptorClass::Base, #Name}

// Every class with its direct base, in the order of DescriptorClass.
constexpr ClassEntry kClasses[] = {
    UNITCONF_CLASS(ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(ItemGUIData_AfterStr, ItemGUIData),
    UNITCONF_CLASS(JudgeEdit_ItemGUIData, ItemGUIData_AfterStr),
    UNITCONF_CLASS(JudgeEditMinMaxLen_ItemGUIData, JudgeEdit_ItemGUIData),
    UNITCONF_CLASS(JudgeEditMinMaxSwitchLen_ItemGUIData, JudgeEdit_ItemGUIData),
    UNITCONF_CLASS(JudgePanelLockSett_ItemGUIData, JudgeEdit_ItemGUIData),
    UNITCONF_CLASS(WepKeyEdit_ItemGUIData, JudgeEdit_ItemGUIData),
    UNITCONF_CLASS(WepKeySizeType_ItemGUIData, JudgeEdit_ItemGUIData),
    UNITCONF_CLASS(EditMinMaxLen_ItemGUIData, ItemGUIData_AfterStr),
    UNITCONF_CLASS(EditMaxLenSwitch_ItemGUIData, ItemGUIData_AfterStr),
    UNITCONF_CLASS(ConfirmPasswd_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(JudgeConfirmPasswd_ItemGUIData, ConfirmPasswd_ItemGUIData),
    UNITCONF_CLASS(ConfirmMinMaxPasswd_ItemGUIData, ConfirmPasswd_ItemGUIData),
    UNITCONF_CLASS(List_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(JudgeList_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(JudgeList_TwoJudge_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(ResponseJudgeList_TwoJudge_ItemGUIData, JudgeList_TwoJudge_ItemGUIData),
    UNITCONF_CLASS(SupportedList_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(SelectedList_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(ChannelSett_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(IndexAutoList_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(IndexDataList_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(FirmUpConfig_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(Button_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(JudgeButton_ItemGUIData, Button_ItemGUIData),
    UNITCONF_CLASS(JudgeButtonOpenPage_ItemGUIData, JudgeButton_ItemGUIData),
    UNITCONF_CLASS(IndexOneLine_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(IndexOidRepeat_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(IndexOidSupportRadios_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(IndexAllShow_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(Radio_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(NotificationOld_ItemGUIData, Radio_ItemGUIData),
    UNITCONF_CLASS(JudgeRadio_ItemGUIData, Radio_ItemGUIData),
    UNITCONF_CLASS(MultipleJudgeRadio_ItemGUIData, JudgeRadio_ItemGUIData),
    UNITCONF_CLASS(HiddenParam_JudgeRadio_ItemGUIData, JudgeRadio_ItemGUIData),
    UNITCONF_CLASS(JudgeRadio_TwoJudge_ItemGUIData, Radio_ItemGUIData),
    UNITCONF_CLASS(JudgeRadio_ThreeJudge_ItemGUIData, Radio_ItemGUIData),
    UNITCONF_CLASS(Spin_ItemGUIData, ItemGUIData_AfterStr),
    UNITCONF_CLASS(JudgeSpin_ItemGUIData, Spin_ItemGUIData),
    UNITCONF_CLASS(CustomStr_Spin_ItemGUIData, Spin_ItemGUIData),
    UNITCONF_CLASS(DivideText_ItemGUIData, ItemGUIData_AfterStr),
    UNITCONF_CLASS(JudgeText_ItemGUIData, ItemGUIData_AfterStr),
    UNITCONF_CLASS(Slider_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(HiddenParam_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(TimeData_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(TimeGMTData_ItemGUIData, TimeData_ItemGUIData),
    UNITCONF_CLASS(DuplexSupport_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(NICType_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(TextList_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(MultiSetting_ItemGUIData, ItemGUIData),
    UNITCONF_CLASS(TrayPriority_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(MultiList_ItemGUIData, List_ItemGUIData),
    UNITCONF_CLASS(Conditional_List_ItemGUIData, List_ItemGUIData),
};

#undef UNITCONF_CLASS

// Compares each row's own class with its position. Two swapped rows, or one inserted in the wrong
// place, stop the build instead of giving lookups the wrong base. It walks the rows, not the enum,
// so a class appended to the enum needs its row added by hand.
constexpr bool TableFollowsTheEnum() {
  for (size_t i = 0; i < std::size(kClasses); ++i) {
    if (static_cast<size_t>(kClasses[i].self) != i) return false;
  }
  return true;
}
static_assert(TableFollowsTheEnum());

// A value past the table gets the row of ItemGUIData, so callers always receive a valid row.
const ClassEntry& EntryOf(DescriptorClass c) {
  const auto index = static_cast<size_t>(c);
  return index < std::size(kClasses) ? kClasses[index] : kClasses[0];
}

}  // namespace

// For ItemGUIData the answer is ItemGUIData again, so a loop over bases needs its own stop, as in
// DescriptorIsA.
DescriptorClass BaseClassOf(DescriptorClass c) { return EntryOf(c).base; }

// A class counts as itself. JudgeButtonOpenPage_ItemGUIData asked for Button_ItemGUIData steps
// through JudgeButton_ItemGUIData and returns true; asked for List_ItemGUIData it reaches the root
// and returns false.
bool DescriptorIsA(DescriptorClass actual, DescriptorClass wanted) {
  // The chain is short (at most four steps) and ends at ItemGUIData, its own base.
  for (DescriptorClass c = actual;; c = BaseClassOf(c)) {
    // This test has to come before the stop below, or asking for ItemGUIData itself would return
    // false.
    if (c == wanted) return true;
    if (c == DescriptorClass::ItemGUIData) return false;
  }
}

const char* DescriptorClassName(DescriptorClass c) { return EntryOf(c).name; }

}  // namespace unitconf
