// Output modes, pane kinds and titles by GUI type, item and place.
#include "unitconf/values/item_output_mode.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "unitconf/engine/setting_item_tables.h"

namespace unitconf {
namespace {

using testing_values::TestPage;

class ItemOutputModeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitSettingTables(); }
};

TEST_F(ItemOutputModeTest, OutputModeByGuiTypeAndPlace) {
  struct Case {
    int16_t gui_type;
    int32_t category;
    uint32_t item;
    const char16_t* text;
    int32_t mode;
  } cases[] = {
      {4, 11, 76, u"L,1,A,0", -1},        {4, 10, 76, u"L,1,A,0", 9},
      {32, 10, 1, u"P,-1,0", 9},          {40, 10, 1, u"R,99,1,Off,0,On,1", -1},
      {54, 10, 1, u"Password", 8},        {79, 10, 5288, u"File", 9},
      {79, 10, 304, u"F,0", -1},          {79, 11, 5288, u"File", -1},
      {79, 17, 607, u"Hidden,0", 9},      {0, 10, 1, u"T", -1},
      {37, 10, 1, u"Hidden,0", 9},        {20, 10, 1, u"D,1,1,0", -1},
      {82, 10, 1, u"Key,0,1,11,1,8,63,64", 9},
  };
  // Each row's leaf is alone on its page, so the radio row that names judge item 99 finds none and
  // expects -1.
  for (const Case& c : cases) {
    TestPage p(c.category);
    LeafTreeNode* leaf = p.Add(c.item, c.gui_type, c.text);
    // No row expects 0, so a call that leaves the output untouched fails the check.
    int32_t mode = 0;
    GetItemOutputMode(leaf, p.page(), &mode);
    EXPECT_EQ(mode, c.mode) << c.gui_type << " " << c.category << "/" << c.item;
  }
  // Judges look at read values only.
  TestPage p;
  LeafTreeNode* judge = p.Add(20, 1, u"J", {{u"0", u"0"}});
  // A set value marked to be sent would open a dependent item in GetItemEditState(). Here it must
  // not count, and the mode stays -1 until the read value itself becomes "1".
  judge->setValues[u"0"] = u"1";
  judge->setFlags[u"0"] = 1;
  LeafTreeNode* radio = p.Add(21, 40, u"R,20,1,Off,0,On,1");
  int32_t mode = 0;
  GetItemOutputMode(radio, p.page(), &mode);
  EXPECT_EQ(mode, -1);
  judge->readValues[u"0"] = u"1";
  GetItemOutputMode(radio, p.page(), &mode);
  EXPECT_EQ(mode, 9);
}

// Several rows differ in one column to show what decides. Item 150 gives kind 10 on page 22 but 1
// on page 21, GUI type 36 gives 9 only on page 12 of category 11, and item 5288 with GUI type 79
// gives 1 in category 10 but 0 in category 11.
TEST_F(ItemOutputModeTest, PaneKindsByPlaceThenGuiType) {
  struct Case {
    int32_t category;
    int32_t page;
    uint32_t item;
    int16_t gui_type;
    int32_t kind;
  } cases[] = {
      {11, 22, 150, 1, 10}, {11, 21, 150, 1, 1},    {11, 37, 363, 4, 11}, {11, 37, 354, 4, 12},
      {10, 20, 5338, 1, 23}, {11, 42, 1050, 1, 19}, {17, 5, 2000, 1, 14}, {17, 2, 512, 1, 15},
      {11, 3, 300, 4, 16},  {10, 13, 5190, 1, 17},  {10, 26, 300, 1, 18}, {10, 23, 1, 9, 20},
      {10, 29, 1, 9, 21},   {10, 25, 311, 1, 22},   {10, 1, 5288, 79, 1}, {10, 1, 304, 79, 2},
      {11, 1, 5288, 79, 0}, {10, 1, 1, 42, 3},      {10, 1, 1, 96, 4},    {10, 1, 1, 87, 5},
      {10, 1, 1, 6, 6},     {10, 1, 1, 46, 7},      {10, 1, 1, 24, 8},    {11, 12, 1, 36, 9},
      {11, 11, 1, 36, 0},   {10, 1, 1, 55, 13},     {10, 1, 1, 93, 24},   {10, 1, 1, 99, 0},
      {17, 1, 609, 79, 4},
  };
  for (const Case& c : cases) {
    TestPage p(c.category, c.page);
    LeafTreeNode* leaf = p.Add(c.item, c.gui_type, u"T");
    EXPECT_EQ(GetItemDlgKind(leaf, p.page(), u"0"), c.kind)
        << c.category << "/" << c.page << " item " << c.item << " GUI " << c.gui_type;
  }
  // GUI type 28 opens a pane only while its text shows.
  TestPage p;
  // With 1 as the first number the text shows while the value equals the second: key "0" holds 5
  // and opens a pane, key "1" holds 4 and does not.
  LeafTreeNode* text = p.Add(1, 28, u"State,1,5,Other,Busy", {{u"0", u"5"}, {u"1", u"4"}});
  EXPECT_EQ(GetItemDlgKind(text, p.page(), u"0"), 2);
  EXPECT_EQ(GetItemDlgKind(text, p.page(), u"1"), 0);
}

TEST_F(ItemOutputModeTest, TitleOfTheDescriptor) {
  TestPage p;
  EXPECT_EQ(GetItemTitle(*p.Add(1, 1, u"Location")), u"Location");
  // GUI type 3 needs more than a title, as in "Timeout,1,255". Without a descriptor the title is
  // empty, not the raw text.
  EXPECT_EQ(GetItemTitle(*p.Add(2, 3, u"Timeout")), u"");  // the text does not parse
}

}  // namespace
}  // namespace unitconf
