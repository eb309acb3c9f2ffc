// The radio, spin, slider, single-value, value-table and derived-list descriptors: their
// field orders, optional tails and failures, through the factory as the tree makes them.
#include <gtest/gtest.h>

#include "item_test_support.h"
#include "platform/test_installation.h"
#include "unitconf/fakes/test_catalog.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf {
namespace {

using testing_items::MakeLeaf;
using testing_items::MadeLeaf;

// ---- Radio choices ----------------------------------------------------------------------

TEST(RadioDescriptorTest, NoticeCountsOnlyWhenWhole) {
  // The optional tail has four fields: the notice's item id, a number not compared here, the
  // notice value and the text. The text completes the notice; without it hasNotice and the id are
  // 0, but the value already read stays 1. An item id of 0 is still a whole notice, so test
  // hasNotice and not the id.
  struct Case {
    const char16_t* text;
    bool made;
    int32_t hasNotice;
    int32_t noticeItemId;
    int32_t noticeValue;
  } cases[] = {
      {u"Title,Off,0,On,1", true, 0, 0, 0},
      {u"Title,Off,0,On,1,0,0,1,Note", true, 1, 0, 1},
      {u"Title,Off,0,On,1,5,2,1,Note", true, 1, 5, 1},
      {u"Title,Off,0,On,1,5,2,1", true, 0, 0, 1},  // text missing: the id is cleared
      {u"Title,Off,0,On", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // These GUI types share one descriptor class and one grammar, so each text must give the same
    // result for all three.
    for (int16_t gui_type : {2, 11, 89}) {
      MadeLeaf m = MakeLeaf(gui_type, c.text);
      auto* d = m.as<Radio_ItemGUIData>();
      ASSERT_EQ(d != nullptr, c.made) << gui_type;
      // A text cut inside the two choices yields no descriptor, and there is nothing further to
      // compare.
      if (d == nullptr) continue;
      EXPECT_EQ(d->label1, u"Off");
      EXPECT_EQ(d->value2, 1);
      EXPECT_EQ(d->hasNotice, c.hasNotice);
      EXPECT_EQ(d->noticeItemId, c.noticeItemId);
      EXPECT_EQ(d->noticeValue, c.noticeValue);
    }
  }
}

TEST(RadioDescriptorTest, JudgesHiddenCompanionsAndMultipleNotices) {
  {
    // The descriptor belongs to the leaf inside m, so m has to stay alive as long as d is used.
    // The judge's id and value stand between the title and the first choice; the notice tail
    // follows the choices.
    MadeLeaf m = MakeLeaf(40, u"T,12,1,Off,0,On,1,0,0,1,Note");
    auto* d = m.as<JudgeRadio_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId, 12);
    EXPECT_EQ(d->judgeValue, 1);
    EXPECT_EQ(d->hasNotice, 1);
    EXPECT_EQ(d->noticeText, u"Note");
  }
  {
    // This type's tail is two item ids, one value and three texts. A tail cut after the first id
    // costs only the notice; the descriptor is still made.
    MadeLeaf only_first = MakeLeaf(81, u"T,12,1,Off,0,On,1,30");
    ASSERT_NE(only_first.as<MultipleJudgeRadio_ItemGUIData>(), nullptr);
    EXPECT_EQ(only_first.as<MultipleJudgeRadio_ItemGUIData>()->hasNotice, 0);
    MadeLeaf whole = MakeLeaf(81, u"T,12,1,Off,0,On,1,30,31,1,A,B,C");
    auto* d = whole.as<MultipleJudgeRadio_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hasNotice, 1);
    EXPECT_EQ(d->noticeItemId1, 30);
    EXPECT_EQ(d->noticeItemId2, 31);
    EXPECT_EQ(d->noticeText3, u"C");
    EXPECT_EQ(d->noticeItemId, 0);  // never read for this type
  }
  {
    // Judge ids and values alternate ahead of the choices, so 10 belongs to item 1 and 20 to item
    // 2. None of these fields is optional: dropping the final 1 leaves no descriptor.
    MadeLeaf m = MakeLeaf(85, u"T,1,10,2,20,Off,0,On,1");
    auto* d = m.as<JudgeRadio_TwoJudge_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId1, 1);
    EXPECT_EQ(d->judgeValue1, 10);
    EXPECT_EQ(d->judgeItemId2, 2);
    EXPECT_EQ(d->judgeValue2, 20);
    EXPECT_EQ(MakeLeaf(85, u"T,1,10,2,20,Off,0,On").data(), nullptr);
  }
  {
    // A third id and value pair moves the choices two fields further, so "Off" is the eighth field
    // of this text.
    MadeLeaf m = MakeLeaf(86, u"T,1,10,2,20,3,30,Off,0,On,1");
    auto* d = m.as<JudgeRadio_ThreeJudge_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId3, 3);
    EXPECT_EQ(d->judgeValue3, 30);
    EXPECT_EQ(d->label2, u"On");
  }
  {
    // Each choice has three fields here: label, value and hidden item id. Unlike a notice, the
    // last id is required.
    MadeLeaf m = MakeLeaf(96, u"T,7,1,No,0,30,Yes,1,31");
    auto* d = m.as<HiddenParam_JudgeRadio_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hiddenItemId1, 30);
    EXPECT_EQ(d->hiddenItemId2, 31);
    EXPECT_EQ(d->value2, 1);
    EXPECT_EQ(MakeLeaf(96, u"T,7,1,No,0,30,Yes,1").data(), nullptr);
  }
}

class NotificationOldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_TRUE(fakes::AddCatalogRows(install_.folder(), {{"NIC002310000", {"Error types"}}}));
  }
  plat::TestInstallation install_;
};

// The first field is the label of the check box, while the pane title depends on the item id: item
// 65 takes the catalog's text. The count says how many companion ids stand before the first
// choice.
TEST_F(NotificationOldTest, PaneTitleCompanionsAndShortCount) {
  MadeLeaf m = MakeLeaf(36, u"Paper jam,3,66,67,68,Off,0,On,1", {}, 11, 65);
  auto* d = m.as<NotificationOld_ItemGUIData>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title, u"Error types");
  EXPECT_EQ(d->checkLabel, u"Paper jam");
  EXPECT_EQ(d->companionItemIds, (std::vector<int32_t>{66, 67, 68}));
  EXPECT_EQ(d->value2, 1);
  // Item 70's title id is not in this catalog: an empty title.
  EXPECT_EQ(MakeLeaf(36, u"Toner,0,Off,0,On,1", {}, 11, 70).data()->title, u"");
  // Item 66 takes its title from its own first field, not from the catalog. The temporary leaf
  // lives until the end of the statement, so data() can be followed here but its pointer must not
  // be kept.
  EXPECT_EQ(MakeLeaf(36, u"Toner,0,Off,0,On,1", {}, 11, 66).data()->title, u"Toner");
  // A count of 2 with one id: the first label is taken as the second id, a value is missing.
  EXPECT_EQ(MakeLeaf(36, u"Paper jam,2,66,Off,0,On,1", {}, 11, 65).data(), nullptr);
}

// ---- Spins, sliders and single values ---------------------------------------------------

TEST(ValueDescriptorTest, SpinsSlidersAndDividedValues) {
  {
    // Both limits are required; the text after the number is optional and stays empty when absent.
    MadeLeaf m = MakeLeaf(3, u"Timeout,1,255");
    auto* d = m.as<Spin_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->minValue, 1);
    EXPECT_EQ(d->maxValue, 255);
    EXPECT_EQ(d->afterText, u"");
    EXPECT_EQ(MakeLeaf(3, u"Timeout,1").data(), nullptr);
    EXPECT_EQ(MakeLeaf(7, u"Timeout,1,255,sec").as<Spin_ItemGUIData>()->afterText, u"sec");
  }
  {
    MadeLeaf m = MakeLeaf(51, u"Port,12,1,1,65535,(1-65535)");
    auto* d = m.as<JudgeSpin_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId, 12);
    EXPECT_EQ(d->maxValue, 65535);
    EXPECT_EQ(d->afterText, u"(1-65535)");
  }
  {
    // The fifth field is an optional unit. The fourth is kept with its %d placeholders unfilled,
    // so whoever shows it has to put the limits in.
    MadeLeaf five = MakeLeaf(97, u"T,1,9,(%d-%d),min");
    EXPECT_EQ(five.as<CustomStr_Spin_ItemGUIData>()->unitText, u"min");
    MadeLeaf four = MakeLeaf(97, u"T,1,9,(%d-%d)");
    EXPECT_EQ(four.as<CustomStr_Spin_ItemGUIData>()->afterText, u"(%d-%d)");
    EXPECT_EQ(four.as<CustomStr_Spin_ItemGUIData>()->unitText, u"");
  }
  {
    // The end texts are keys: a 12-character one is kept as written.
    MadeLeaf m = MakeLeaf(6, u"Density,0,10,2,MES000000001,MES000000002");
    auto* d = m.as<Slider_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tickStep, 2);
    EXPECT_EQ(d->lowEndText, u"MES000000001");
    EXPECT_EQ(d->highEndText, u"MES000000002");
    // The tick step is not optional: a text that ends after the maximum makes no slider.
    EXPECT_EQ(MakeLeaf(6, u"Density,0,10").data(), nullptr);
  }
  {
    // The parser accepts a divisor of 0 and stores it, so code that divides by this field can meet
    // 0.
    MadeLeaf m = MakeLeaf(17, u"Size,0,KB");
    auto* d = m.as<DivideText_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->divisor, 0);
    EXPECT_EQ(d->afterText, u"KB");
  }
  {
    MadeLeaf m = MakeLeaf(28, u"State,2,5,Other,Text");
    auto* d = m.as<JudgeText_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->showWhenEqual, 0);  // 2 is not 1
    EXPECT_EQ(d->compareValue, 5);
    EXPECT_EQ(d->otherText, u"Other");
    EXPECT_EQ(d->afterText, u"Text");
    // Both trailing texts may be missing; the comparison alone is enough for a descriptor.
    EXPECT_EQ(MakeLeaf(28, u"State,1,5").as<JudgeText_ItemGUIData>()->showWhenEqual, 1);
  }
}

// The flag decides what must follow. With 1 a fixed value is required; with 0 it may be missing,
// and one that is given is stored though hasFixedValue stays 0. Any other number fails, but "x"
// reads as 0 and therefore passes.
TEST(ValueDescriptorTest, HiddenParameterFlagIsStrict) {
  struct Case {
    const char16_t* text;
    bool made;
    int32_t hasFixedValue;
    int32_t fixedValue;
  } cases[] = {
      {u"Hidden,1,3", true, 1, 3}, {u"Hidden,1", false, 0, 0}, {u"Hidden,0", true, 0, 0},
      {u"Hidden,0,4", true, 0, 4}, {u"Hidden,2,3", false, 0, 0}, {u"Hidden,x", true, 0, 0},
  };
  for (const Case& c : cases) {
    // Two GUI types, the second with another category and item id, have to treat the same texts
    // alike.
    MadeLeaf made[] = {MakeLeaf(37, c.text), MakeLeaf(79, c.text, {}, 17, 607)};
    for (const MadeLeaf& m : made) {
      auto* d = m.as<HiddenParam_ItemGUIData>();
      ASSERT_EQ(d != nullptr, c.made);
      if (d == nullptr) continue;
      EXPECT_EQ(d->hasFixedValue, c.hasFixedValue);
      EXPECT_EQ(d->fixedValue, c.fixedValue);
    }
  }
}

// ---- Value tables and derived lists -----------------------------------------------------

TEST(TableValueDescriptorTest, DatesZonesAndCountedTables) {
  {
    // After the date item's id comes a count, then label and value pairs. Two maps link them:
    // position 1 gives -500, and -500 gives "GMT-05:00". A count of 3 with two pairs fails as a
    // whole.
    MadeLeaf m = MakeLeaf(24, u"Date,12,2,GMT+09:00,900,GMT-05:00,-500");
    auto* d = m.as<TimeGMTData_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dateFormatItemId, 12);
    EXPECT_EQ(d->zoneValuesByPosition, (std::map<int32_t, int32_t>{{0, 900}, {1, -500}}));
    EXPECT_EQ(d->zoneLabelsByValue.at(-500), u"GMT-05:00");
    EXPECT_EQ(MakeLeaf(24, u"Date,12,3,GMT+09:00,900,GMT-05:00,-500").data(), nullptr);
    EXPECT_EQ(MakeLeaf(19, u"Date").data(), nullptr);
    // Fields beyond the id are ignored for this type, whereas a missing id prevents the
    // descriptor.
    EXPECT_EQ(MakeLeaf(19, u"Date,12,extra").as<TimeData_ItemGUIData>()->dateFormatItemId, 12);
  }
  {
    // The tray names go into a map of their own, keyed by the pair's value and not its position.
    // The general choice maps stay empty, so code that reads those finds no trays.
    MadeLeaf m = MakeLeaf(22, u"Priority,40,2,Tray 1,1,Tray 2,2");
    auto* d = m.as<TrayPriority_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sourceItemId, 40);
    EXPECT_EQ(d->trayNames, (std::map<int32_t, std::u16string>{{1, u"Tray 1"}, {2, u"Tray 2"}}));
    EXPECT_TRUE(d->labelsByValue.empty() && d->valuesByPosition.empty());
  }
  {
    // Two numbers precede the count of 2, and every counted pair must be complete.
    MadeLeaf m = MakeLeaf(20, u"Duplex,5,1,2,No,0,Yes,1");
    auto* d = m.as<DuplexSupport_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId, 5);
    EXPECT_EQ(d->labelsByValue.at(1), u"Yes");
    EXPECT_EQ(MakeLeaf(20, u"Duplex,5,1,2,No,0,Yes").data(), nullptr);
  }
  {
    // Labels are keyed by value, so a repeated value keeps one entry and the later label wins:
    // "Wired" is replaced by "Wireless".
    MadeLeaf m = MakeLeaf(27, u"NIC,3,4,2,Wired,1,Wireless,1");
    auto* d = m.as<NICType_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->secondTextItemId, 4);
    EXPECT_EQ(d->labelsByValue, (std::map<int32_t, std::u16string>{{1, u"Wireless"}}));
  }
  {
    MadeLeaf m = MakeLeaf(21, u"Status,8,2,Ready,0,Busy,1");
    auto* d = m.as<TextList_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nameItemId, 8);
    EXPECT_EQ(d->entryCount, 2);
    EXPECT_EQ(d->labelsByValue.at(0), u"Ready");
  }
}

// Two counted lists follow each other: target item ids, then pairs whose values are texts, not
// numbers, which is why the label map is keyed by text.
TEST(TableValueDescriptorTest, MultiSettingFollowsTheSelectionList) {
  MadeLeaf all = MakeLeaf(34, u"Mode,2,30,31,3,A,a1,B,b1,C,c1");
  auto* a = all.as<MultiSetting_ItemGUIData>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->targetItemIds, (std::vector<int32_t>{30, 31}));
  EXPECT_EQ(a->valueTextsByPosition.size(), 3u);
  EXPECT_EQ(a->labelsByValueText.at(u"c1"), u"C");

  MadeLeaf picked = MakeLeaf(34, u"Mode,2,30,31,3,A,a1,B,b1,C,c1", {0, 2});
  auto* p = picked.as<MultiSetting_ItemGUIData>();
  ASSERT_NE(p, nullptr);
  // Positions are counted among the kept pairs: the third source pair, c1, lands at position 1.
  EXPECT_EQ(p->valueTextsByPosition,
            (std::map<int32_t, std::u16string>{{0, u"a1"}, {1, u"c1"}}));
  EXPECT_EQ(p->labelsByValueText.count(u"b1"), 0u);
  // An index past the pairs fails the whole descriptor here, while ReadChoiceList accepts such an
  // index and keeps nothing for it.
  EXPECT_EQ(MakeLeaf(34, u"Mode,2,30,31,3,A,a1,B,b1,C,c1", {0, 5}).data(), nullptr);
  EXPECT_EQ(MakeLeaf(34, u"Mode,2,30").data(), nullptr);
}

class MultiListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_TRUE(fakes::AddCatalogRows(install_.folder(), {{"MES000990031", {"No entries"}}}));
  }
  plat::TestInstallation install_;
};

// The group after the two ids is all or nothing: a message id held by the catalog, a count item
// and a value. When it is absent both numbers are -1; when it is begun but incomplete, or its
// message is not found, no descriptor is made.
TEST_F(MultiListTest, OptionalGroupNeedsACatalogMessage) {
  MadeLeaf three = MakeLeaf(14, u"Users,50,51");
  auto* t = three.as<MultiList_ItemGUIData>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->countItemId, -1);
  EXPECT_EQ(t->noChoicesValue, -1);
  EXPECT_EQ(MakeLeaf(77, u"Users,50,51,MES000990099,52,0").data(), nullptr);  // not held
  EXPECT_EQ(MakeLeaf(77, u"Users,50,51,None,52,0").data(), nullptr);          // no id
  EXPECT_EQ(MakeLeaf(77, u"Users,50,51,MES000990031").data(), nullptr);       // no fifth
  MadeLeaf whole = MakeLeaf(77, u"Users,50,51,MES000990031,52,0");
  auto* w = whole.as<MultiList_ItemGUIData>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->emptyListText, u"No entries");
  EXPECT_EQ(w->countItemId, 52);
  EXPECT_EQ(w->noChoicesValue, 0);
}

// The selection is applied before the second pair of maps is filled, so "10M" is in neither set
// and the "all" maps hold only the selected choices. Position 1 therefore stands for value 2,
// "100M".
TEST(TableValueDescriptorTest, ConditionalListKeepsTheFilteredCopies) {
  MadeLeaf m = MakeLeaf(78, u"Speed,9,1,3,Auto,0,10M,1,100M,2", {0, 2});
  auto* d = m.as<Conditional_List_ItemGUIData>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->conditionItemId, 9);
  EXPECT_EQ(d->valuesByPosition, (std::map<int32_t, int32_t>{{0, 0}, {1, 2}}));
  EXPECT_EQ(d->allValuesByPosition, d->valuesByPosition);
  EXPECT_EQ(d->allLabelsByValue, d->labelsByValue);
  EXPECT_EQ(d->labelsByValue.at(2), u"100M");
}

}  // namespace
}  // namespace unitconf
