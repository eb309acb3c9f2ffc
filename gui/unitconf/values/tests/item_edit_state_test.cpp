// Edit states by GUI type, closing items, judge chains (set values, read-only judges,
// missing judges, a cycle) and the rules that rebuild the item's own descriptor.
#include "unitconf/values/item_edit_state.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/values/descriptor_resolution.h"

namespace unitconf {
namespace {

using testing_values::TestPage;
using S = ItemEditState;

class ItemEditStateTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the tests share the tables it fills and none of
  // them starts from fresh ones.
  static void SetUpTestSuite() { InitSettingTables(); }
  S State(LeafTreeNode* leaf, TestPage& p, const std::u16string& key = u"0") {
    return GetItemEditState(leaf, p.page(), key);
  }
};

TEST_F(ItemEditStateTest, PlainGuiTypesAndClosingItems) {
  struct Case {
    int16_t gui_type;
    int32_t category;
    uint32_t item;
    S state;
  } cases[] = {
      {0, 10, 1, S::kHiddenItem},     {99, 10, 1, S::kHiddenItem},    {1, 10, 1, S::kEditable},
      {97, 10, 1, S::kEditable},  {9, 10, 1, S::kHiddenItem},     {37, 10, 1, S::kHiddenItem},
      {10, 10, 1, S::kReadOnly},  {27, 10, 1, S::kReadOnly},  {1, 10, 310, S::kHiddenItem},
      {1, 10, 5034, S::kNotSent}, {0, 10, 5035, S::kNotSent}, {1, 11, 5034, S::kEditable},
      {4, 11, 76, S::kNotSent},   {4, 17, 630, S::kNotSent},  {79, 10, 304, S::kReadOnly},
      {79, 10, 5295, S::kHiddenItem}, {79, 10, 5288, S::kEditable}, {79, 17, 607, S::kHiddenItem},
      {15, 10, 1, S::kNotSent},
  };
  // A new page per row, because the category is fixed when the page is built and a leaf left from
  // an earlier row could act as a judge.
  for (const Case& c : cases) {
    TestPage p(c.category);
    // The text is the same for every row, so the differing states come from GUI type, category and
    // item alone.
    LeafTreeNode* leaf = p.Add(c.item, c.gui_type, u"Title,Press,1");
    EXPECT_EQ(State(leaf, p), c.state) << c.gui_type << " " << c.category << "/" << c.item;
  }
  // Category 11 items 129 to 188 hide while the value "5" is held.
  TestPage network(kNetworkCategory);
  LeafTreeNode* filter = network.Add(130, 1, u"Filter", {{u"0", u"5"}});
  EXPECT_EQ(State(filter, network), S::kHiddenItem);
  // Only the read value changes on the same leaf, which shows that the state is worked out again
  // on each call.
  filter->readValues[u"0"] = u"4";
  EXPECT_EQ(State(filter, network), S::kEditable);
}

TEST_F(ItemEditStateTest, JudgeChains) {
  TestPage p;
  // The text names judge item 20 and the value 1 that it must hold before this item opens.
  LeafTreeNode* item = p.Add(100, 32, u"Port,20,1");
  EXPECT_EQ(State(item, p), S::kHiddenItem);  // no judge item on the page

  LeafTreeNode* judge = p.Add(20, 1, u"Switch", {{u"0", u"0"}});
  EXPECT_EQ(State(item, p), S::kHiddenItem);
  // The set value now matches, but without the send flag the judge still counts by its read value
  // "0".
  judge->setValues[u"0"] = u"1";
  EXPECT_EQ(State(item, p), S::kHiddenItem);  // not marked to be sent
  judge->setFlags[u"0"] = 1;
  EXPECT_EQ(State(item, p), S::kEditable);

  // A read-only judge is judged by what the device reported.
  TestPage q;
  // GUI type 10 is read-only in the table test above. The set value and the flag are the same pair
  // that opened the item on the first page, yet here the read value "0" decides.
  LeafTreeNode* read_only = q.Add(20, 10, u"Status", {{u"0", u"0"}});
  read_only->setValues[u"0"] = u"1";
  read_only->setFlags[u"0"] = 1;
  LeafTreeNode* dependent = q.Add(100, 32, u"Port,20,1");
  EXPECT_EQ(State(dependent, q), S::kHiddenItem);
  read_only->readValues[u"0"] = u"1";
  EXPECT_EQ(State(dependent, q), S::kEditable);

  // Two items judging each other: the one met again counts by its read value.
  TestPage cycle;
  // Each item names the other as its judge and wants the value 1. Judging a asks b, and b asks a
  // again, so the walk must end at the item met twice.
  LeafTreeNode* a = cycle.Add(1, 32, u"A,2,1", {{u"0", u"1"}});
  LeafTreeNode* b = cycle.Add(2, 32, u"B,1,1", {{u"0", u"1"}});
  a->setFlags[u"0"] = b->setFlags[u"0"] = 1;
  a->setValues[u"0"] = b->setValues[u"0"] = u"1";
  EXPECT_EQ(State(a, cycle), S::kEditable);
  // The read value of a still satisfies b, so b stays open, but its marked set value "0" now fails
  // the 1 that a wants.
  b->setValues[u"0"] = u"0";
  EXPECT_EQ(State(a, cycle), S::kHiddenItem);
}

TEST_F(ItemEditStateTest, ConditionalTypes) {
  {
    TestPage p;
    // With 0 as the first number the item hides while its value equals the second: key "0" holds 2
    // and hides, key "3" holds 7 and shows.
    LeafTreeNode* text = p.Add(1, 28, u"State,0,2,Other,Shown", {{u"0", u"2"}, {u"3", u"7"}});
    EXPECT_EQ(State(text, p), S::kHiddenItem);
    EXPECT_EQ(State(text, p, u"3"), S::kReadOnly);
  }
  {
    TestPage p;
    p.Add(50, 1, u"Reported", {{u"1", u"AUTO"}, {u"2", u"TRAY1"}});
    // Item 50 reports two of the three listed names so far. The list stays hidden until the third
    // arrives under key "3".
    LeafTreeNode* list = p.Add(51, 39, u"Source,50,3,AUTO,0,TRAY1,1,TRAY2,2");
    EXPECT_EQ(State(list, p), S::kHiddenItem);
    // The first child is item 50, because it was added to the page first.
    p.page()->children.front()->AsLeaf()->readValues[u"3"] = u"TRAY2";
    EXPECT_EQ(State(list, p), S::kEditable);
    // Filled by the State() call above. Key "1" becomes position 0, and the name reported there is
    // looked up in the list's text: TRAY2 under key "3" gives position 2 with value 2.
    EXPECT_EQ(DescriptorAs<SelectedList_ItemGUIData>(list->guiData.get())->valuesByPosition,
              (std::map<int32_t, int32_t>{{0, 0}, {1, 1}, {2, 2}}));
  }
  {
    TestPage p;
    // Two judges are named, item 61 with 0 and item 62 with 1. Item 61 is never added, so only the
    // arrival of item 62 changes the result.
    LeafTreeNode* list = p.Add(60, 83, u"Mode,61,0,62,1,1,A,0");
    EXPECT_EQ(State(list, p), S::kHiddenItem);
    p.Add(62, 1, u"Second", {{u"0", u"1"}});
    EXPECT_EQ(State(list, p), S::kEditable);  // the absent first judge holds with value 0
  }
}

// Both pages hold the same four items with the same values. Only the place of item 256 differs,
// behind the two judges or ahead of them, and that alone flips the result, so the order of the
// Add() calls must be kept.
TEST_F(ItemEditStateTest, ThreeJudgesDependOnPageOrder) {
  const char16_t* text = u"T,10,1,376,5,12,1,Off,0,On,1";
  TestPage after;
  after.Add(10, 1, u"J1", {{u"0", u"1"}});
  after.Add(376, 1, u"J2", {{u"0", u"6"}});
  after.Add(256, 1, u"Anchor");
  LeafTreeNode* late = after.Add(90, 86, text);
  EXPECT_EQ(State(late, after), S::kEditable);

  TestPage before;
  before.Add(256, 1, u"Anchor");
  before.Add(10, 1, u"J1", {{u"0", u"1"}});
  before.Add(376, 1, u"J2", {{u"0", u"6"}});
  LeafTreeNode* early = before.Add(90, 86, text);
  EXPECT_EQ(State(early, before), S::kHiddenItem);
}

TEST_F(ItemEditStateTest, IndexDataListIsBoundedAndSwitchesAreSet) {
  TestPage p;
  LeafTreeNode* count = p.Add(5353, 1, u"Count", {{u"0", u"2"}});
  LeafTreeNode* labels = p.Add(5354, 1, u"Labels");
  // Labels and values are paired by key: key "1" gives Alpha with 7, key "2" gives Beta with 9.
  // They are set values without send flags, and the list takes them all the same.
  labels->setValues = {{u"1", u"Alpha"}, {u"2", u"Beta"}};
  LeafTreeNode* values = p.Add(5356, 1, u"Values");
  values->setValues = {{u"1", u"7"}, {u"2", u"9"}};
  LeafTreeNode* list = p.Add(5355, 87, u"Entry,5353,5354,5356");
  EXPECT_EQ(State(list, p), S::kEditable);
  // The pointer is used again after the next State() call, so the rule has to refill this
  // descriptor in place. Replacing it would leave the pointer dangling.
  auto* d = DescriptorAs<IndexDataList_ItemGUIData>(list->guiData.get());
  EXPECT_EQ(d->valuesByLabel, (std::map<std::u16string, int32_t>{{u"Alpha", 7}, {u"Beta", 9}}));
  // The largest int32_t as a reported count. The list must stop at kMaxDeviceListEntries, although
  // only two labels exist, instead of following the device's number.
  count->readValues[u"0"] = u"2147483647";
  EXPECT_EQ(State(list, p), S::kEditable);
  EXPECT_EQ(d->labelsByIndex.size(), kMaxDeviceListEntries);
  // Same GUI type and text as the list above, but item number 5363 hides it.
  EXPECT_EQ(State(p.Add(5363, 87, u"Entry,5353,5354,5356"), p), S::kHiddenItem);

  LeafTreeNode* limit = p.Add(30, 1, u"Limit", {{u"0", u"1"}});
  LeafTreeNode* community = p.Add(31, 94, u"Community,30,1,32,64");
  EXPECT_EQ(State(community, p), S::kEditable);
  EXPECT_EQ(DescriptorAs<EditMaxLenSwitch_ItemGUIData>(community->guiData.get())->switched, 1);
  limit->readValues[u"0"] = u"0";
  // Called for its side effect only: the new read value of item 30 reaches the community item's
  // descriptor when its state is worked out.
  State(community, p);
  EXPECT_EQ(DescriptorAs<EditMaxLenSwitch_ItemGUIData>(community->guiData.get())->switched, 0);
}

}  // namespace
}  // namespace unitconf
