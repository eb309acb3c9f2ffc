// The factory over every GUI type from 0 to 99, GUI type 79 by category and item, and the
// descriptor class tags.
#include <gtest/gtest.h>

#include <map>

#include "item_test_support.h"
#include "unitconf/items/descriptor_factory.h"

namespace unitconf {
namespace {

using testing_items::MakeLeaf;
using C = DescriptorClass;

// The class table, written out by class as the design lists it.
std::map<int, C> ExpectedClasses() {
  // GUI type 79 has no row because its class depends on the category and the item as well;
  // GuiType79ByCategoryAndItem covers it. A new GUI type below 100 needs a row here, or the loop
  // test expects it to have no descriptor.
  const std::pair<std::vector<int>, C> rows[] = {
      {{1, 9, 10, 12, 13, 23, 25, 30, 31, 35, 41, 48, 54, 71}, C::ItemGUIData_AfterStr},
      {{32, 33, 38, 49, 56, 93}, C::JudgeEdit_ItemGUIData},
      {{68, 74}, C::EditMinMaxLen_ItemGUIData},
      {{65, 66}, C::JudgeEditMinMaxLen_ItemGUIData},
      {{94}, C::EditMaxLenSwitch_ItemGUIData},
      {{82}, C::JudgeEditMinMaxSwitchLen_ItemGUIData},
      {{55}, C::JudgePanelLockSett_ItemGUIData},
      {{63}, C::WepKeyEdit_ItemGUIData},
      {{64}, C::WepKeySizeType_ItemGUIData},
      {{42}, C::ConfirmPasswd_ItemGUIData},
      {{53}, C::JudgeConfirmPasswd_ItemGUIData},
      {{76}, C::ConfirmMinMaxPasswd_ItemGUIData},
      {{4, 5, 8, 29, 91}, C::List_ItemGUIData},
      {{52, 57, 73, 75, 88, 92}, C::JudgeList_ItemGUIData},
      {{83}, C::JudgeList_TwoJudge_ItemGUIData},
      {{95}, C::ResponseJudgeList_TwoJudge_ItemGUIData},
      {{59}, C::SupportedList_ItemGUIData},
      {{39}, C::SelectedList_ItemGUIData},
      {{58}, C::ChannelSett_ItemGUIData},
      {{15, 50}, C::Button_ItemGUIData},
      {{43, 45}, C::JudgeButton_ItemGUIData},
      {{67}, C::JudgeButtonOpenPage_ItemGUIData},
      {{60, 61, 62}, C::IndexOneLine_ItemGUIData},
      {{70}, C::IndexOidRepeat_ItemGUIData},
      {{69, 72}, C::IndexOidSupportRadios_ItemGUIData},
      {{26}, C::IndexAllShow_ItemGUIData},
      {{87}, C::IndexDataList_ItemGUIData},
      {{98}, C::IndexAutoList_ItemGUIData},
      {{2, 11, 89}, C::Radio_ItemGUIData},
      {{40, 80}, C::JudgeRadio_ItemGUIData},
      {{81}, C::MultipleJudgeRadio_ItemGUIData},
      {{85}, C::JudgeRadio_TwoJudge_ItemGUIData},
      {{86}, C::JudgeRadio_ThreeJudge_ItemGUIData},
      {{96}, C::HiddenParam_JudgeRadio_ItemGUIData},
      {{36}, C::NotificationOld_ItemGUIData},
      {{3, 7}, C::Spin_ItemGUIData},
      {{51, 90}, C::JudgeSpin_ItemGUIData},
      {{97}, C::CustomStr_Spin_ItemGUIData},
      {{6}, C::Slider_ItemGUIData},
      {{17}, C::DivideText_ItemGUIData},
      {{28}, C::JudgeText_ItemGUIData},
      {{37}, C::HiddenParam_ItemGUIData},
      {{19}, C::TimeData_ItemGUIData},
      {{24}, C::TimeGMTData_ItemGUIData},
      {{20}, C::DuplexSupport_ItemGUIData},
      {{27}, C::NICType_ItemGUIData},
      {{21}, C::TextList_ItemGUIData},
      {{22}, C::TrayPriority_ItemGUIData},
      {{34}, C::MultiSetting_ItemGUIData},
      {{14, 77}, C::MultiList_ItemGUIData},
      {{78}, C::Conditional_List_ItemGUIData},
  };
  std::map<int, C> classes;
  for (const auto& [types, c] : rows) {
    // Plain assignment: a type listed in two rows would silently take the class of the later one,
    // so keep each type in one row.
    for (int t : types) classes[t] = c;
  }
  return classes;
}

// A text of 30 fields "1" after a title: enough for every parser to succeed.
std::u16string GenerousText() {
  std::u16string text = u"Title";
  // "1" can be read as a label, a number or a flag that is on. Read as a count it asks for a
  // single group, which the fields after it can fill, so type 70 sees a count of 1 and then item
  // id 1.
  for (int i = 0; i < 30; ++i) text += u",1";
  return text;
}

TEST(DescriptorFactoryTest, EveryGuiTypeFromZeroTo99) {
  const std::map<int, C> expected = ExpectedClasses();
  for (int gui_type = 0; gui_type <= 99; ++gui_type) {
    // The multi-lists' optional group starts with a message id, which "1" is not.
    const bool multi_list = gui_type == 14 || gui_type == 77;
    auto m = MakeLeaf(static_cast<int16_t>(gui_type), multi_list ? u"Title,1,1" : GenerousText());
    DescriptorClass c{};
    // The class lookup is asked directly as well as through the leaf, so a wrong table entry can
    // be told apart from a parser that rejects the text. With category 10 and item 1, type 79 gets
    // no class and takes the branch below.
    const bool has_class = DescriptorClassOf(gui_type, 10, 1, &c);
    auto it = expected.find(gui_type);
    if (it == expected.end()) {
      // No class (0, 16, 18, 44, 46, 47, 84, 99): the item stays, without a descriptor.
      EXPECT_FALSE(has_class) << gui_type;
      EXPECT_EQ(m.data(), nullptr) << gui_type;
      // Past this point the code uses it->second and the descriptor, and neither exists for a type
      // without a class.
      continue;
    }
    EXPECT_TRUE(has_class) << gui_type;
    EXPECT_EQ(c, it->second) << gui_type;
    // ASSERT ends the whole test here, since the next two checks dereference the pointer.
    ASSERT_NE(m.data(), nullptr) << gui_type;
    EXPECT_EQ(m.data()->descriptorClass, it->second) << gui_type;
    // Types 61 and 62 put the first label, "Title", into lineText and leave the title empty.
    EXPECT_EQ(m.data()->title, gui_type == 61 || gui_type == 62 ? u"" : u"Title") << gui_type;
  }
}

TEST(DescriptorFactoryTest, GuiType79ByCategoryAndItem) {
  struct Case {
    int32_t category;
    uint32_t item;
    bool made;
    C c;
  } cases[] = {
      {10, 5288, true, C::ItemGUIData_AfterStr}, {10, 5289, true, C::ItemGUIData_AfterStr},
      {10, 5295, true, C::ItemGUIData_AfterStr}, {10, 5296, true, C::ItemGUIData_AfterStr},
      {10, 5495, true, C::ItemGUIData_AfterStr}, {10, 5496, true, C::ItemGUIData_AfterStr},
      {10, 304, true, C::FirmUpConfig_ItemGUIData},
      {11, 5288, false, {}},  // another category
      {11, 304, false, {}},
      {10, 305, false, {}},   // another item
      {17, 607, true, C::HiddenParam_ItemGUIData},
      {17, 609, true, C::Radio_ItemGUIData},
      {17, 608, false, {}},
      {10, 607, false, {}},
  };
  for (const Case& c : cases) {
    // One text has to suit several classes. As a hidden parameter it has flag 0, which makes the
    // fixed value optional; as a radio it gives label "0" with value 1 and label "On" with value
    // 1; as the firmware list it has a count of 0 and so needs no pairs.
    auto m = MakeLeaf(79, u"Title,0,1,On,1", {}, c.category, c.item);
    EXPECT_EQ(m.data() != nullptr, c.made) << c.category << "/" << c.item;
    // The EXPECT above does not stop the loop, so the pointer is tested again: a missing
    // descriptor is reported once and the remaining cases still run.
    if (c.made && m.data() != nullptr) {
      EXPECT_EQ(m.data()->descriptorClass, c.c);
    }
  }
  // Item 304 with a text its parser rejects: no descriptor.
  EXPECT_EQ(MakeLeaf(79, u"Firmware,3,A,a", {}, 10, 304).data(), nullptr);
  // A stand-alone leaf without a parent page has no category.
  LeafTreeNode alone(testing_items::TypeRecord(5288, 79), u"Title", {}, nullptr, u"", 0);
  // Item 5288 does get a descriptor in category 10, as the first case shows, so the null here
  // comes from the missing category and not from the item or its text.
  EXPECT_EQ(alone.guiData, nullptr);
}

TEST(DescriptorFactoryTest, ClassTagsGuardTheFieldsOfDerivedClasses) {
  auto m = MakeLeaf(65, u"Name,205,1,0,4,8");
  ItemGUIData* d = m.data();
  ASSERT_NE(d, nullptr);
  // A cast succeeds for the descriptor's own class and for the classes above it, and gives null
  // for anything else. Code that reads derived fields depends on that null.
  EXPECT_NE(DescriptorAs<JudgeEditMinMaxLen_ItemGUIData>(d), nullptr);
  EXPECT_NE(DescriptorAs<JudgeEdit_ItemGUIData>(d), nullptr);       // a base class
  EXPECT_NE(DescriptorAs<ItemGUIData_AfterStr>(d), nullptr);
  EXPECT_EQ(DescriptorAs<EditMinMaxLen_ItemGUIData>(d), nullptr);   // a sibling
  EXPECT_EQ(DescriptorAs<List_ItemGUIData>(d), nullptr);
  // A null descriptor casts to null, so an item without a descriptor needs no separate test before
  // the cast.
  EXPECT_EQ(DescriptorAs<ItemGUIData>(static_cast<ItemGUIData*>(nullptr)), nullptr);
  EXPECT_TRUE(DescriptorIsA(C::ResponseJudgeList_TwoJudge_ItemGUIData, C::List_ItemGUIData));
  // The relation runs one way: a judged list is a list, but a plain list is not a judged one.
  EXPECT_FALSE(DescriptorIsA(C::List_ItemGUIData, C::JudgeList_ItemGUIData));
  EXPECT_STREQ(DescriptorClassName(C::JudgeButtonOpenPage_ItemGUIData),
               "JudgeButtonOpenPage_ItemGUIData");
  // IndexDataList counts as a list although its parser reads three item ids and no label and value
  // pairs.
  EXPECT_EQ(BaseClassOf(C::IndexDataList_ItemGUIData), C::List_ItemGUIData);
}

}  // namespace
}  // namespace unitconf
