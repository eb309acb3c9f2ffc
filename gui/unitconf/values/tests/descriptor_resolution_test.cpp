// Resolving descriptors against the values a page holds: each list kind, the tray orders,
// the network-card name, hidden parameters, and the bounds on lists sized by the device.
#include "unitconf/values/descriptor_resolution.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "unitconf/seam_slot.h"
#include "unitconf/values/page_items.h"

namespace unitconf {
namespace {

using testing_values::TestPage;
using Labels = std::map<int32_t, std::u16string>;
using Positions = std::map<int32_t, int32_t>;

template <class T>
T* As(LeafTreeNode* leaf) {
  return DescriptorAs<T>(leaf->guiData.get());
}

TEST(DescriptorResolutionTest, MultiListsFromTheirTableItems) {
  TestPage p;
  p.Add(50, 1, u"Names", {{u"1", u"Alice"}, {u"2", u"Bob"}});
  p.Add(51, 1, u"Values", {{u"1", u"10"}, {u"2", u"20"}});
  LeafTreeNode* count = p.Add(52, 1, u"Count", {{u"0", u"1"}});
  LeafTreeNode* plain = p.Add(60, 14, u"Users,50,51");
  ResolveItemGUIData(plain, p.page(), u"0");
  auto* d = As<MultiList_ItemGUIData>(plain);
  ASSERT_NE(d, nullptr);
  // Labels and values are joined by their shared key, while positions count from 0.
  EXPECT_EQ(d->valuesByPosition, (Positions{{0, 10}, {1, 20}}));
  EXPECT_EQ(d->labelsByValue, (Labels{{10, u"Alice"}, {20, u"Bob"}}));

  // Type 77 with a count item: the count limits, the no-choices value empties.
  LeafTreeNode* counted = p.Add(61, 77, u"Users,50,51");
  // The count item and the no-choices value are set by hand, since the descriptor text here names
  // only the two table items.
  As<MultiList_ItemGUIData>(counted)->countItemId = 52;
  As<MultiList_ItemGUIData>(counted)->noChoicesValue = 0;
  ResolveItemGUIData(counted, p.page(), u"0");
  // A count of 1 keeps the first pair only.
  EXPECT_EQ(As<MultiList_ItemGUIData>(counted)->valuesByPosition, (Positions{{0, 10}}));
  count->readValues[u"0"] = u"0";
  ResolveItemGUIData(counted, p.page(), u"0");
  EXPECT_TRUE(As<MultiList_ItemGUIData>(counted)->valuesByPosition.empty());

  // One item named as both label and value item is only the label item.
  LeafTreeNode* same = p.Add(62, 14, u"Users,50,50");
  // FindPageItems gives a leaf to the first slot with its id, so no value item is found and the
  // list stays empty.
  ResolveItemGUIData(same, p.page(), u"0");
  EXPECT_TRUE(As<MultiList_ItemGUIData>(same)->valuesByPosition.empty());
}

TEST(DescriptorResolutionTest, TrayPriorityOrders) {
  TestPage p;
  p.Add(40, 1, u"Orders", {{u"1", u"0101"}, {u"2", u"020201"}, {u"3", u"00"}});
  LeafTreeNode* leaf = p.Add(41, 22, u"Priority,40,2,Tray 1,1,Tray 2,2");
  ResolveItemGUIData(leaf, p.page(), u"0");
  auto* d = As<TrayPriority_ItemGUIData>(leaf);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->valuesByPosition, (Positions{{0, 1}, {1, 2}}));
  // The first digit pair is the number of trays and the rest are the trays in order: "0101" is one
  // tray, tray 1, and "020201" is two, tray 2 before tray 1. "00" names no tray and is not
  // offered.
  EXPECT_EQ(d->labelsByValue, (Labels{{1, u"Tray 1"}, {2, u"Tray 2 > Tray 1"}}));
  std::u16string text;
  ASSERT_TRUE(FormatPriorityOrder(u"0201", *d, &text));
  // The text announces two trays but holds one, so the missing second reads as tray 0.
  EXPECT_EQ(text, u"Tray 1 > ");  // tray 0 has no name
  EXPECT_FALSE(FormatPriorityOrder(u"", *d, &text));

  // Items 197 and 5337 of the device category: the lowest tray, then the named trays.
  TestPage fixed;
  fixed.Add(40, 1, u"Trays", {{u"1", u"TRAY3"}, {u"2", u"TRAY2"}, {u"3", u"MANUAL"}});
  LeafTreeNode* f = fixed.Add(197, 22, u"Priority,40,3,Tray 1,1,Tray 2,2,Tray 3,3");
  ResolveItemGUIData(f, fixed.page(), u"0");
  auto* fd = As<TrayPriority_ItemGUIData>(f);
  EXPECT_EQ(fd->valuesByPosition, (Positions{{0, 1}, {1, 2}, {2, 3}}));
  // Value 1 is the lowest tray, and the reported names follow in their order: TRAY3 gets value 2
  // and TRAY2 value 3. MANUAL matches no tray and adds no choice.
  EXPECT_EQ(fd->labelsByValue, (Labels{{1, u"Tray 1"}, {2, u"Tray 3"}, {3, u"Tray 2"}}));
  // Without tray names there is no first tray: nothing is offered.
  LeafTreeNode* bare = fixed.Add(5337, 22, u"Priority,40,0");
  ResolveItemGUIData(bare, fixed.page(), u"0");
  EXPECT_TRUE(As<TrayPriority_ItemGUIData>(bare)->valuesByPosition.empty());
}

TEST(DescriptorResolutionTest, SelectedSupportedAndConditionalLists) {
  TestPage p;
  p.Add(70, 1, u"Reported", {{u"1", u"AUTO"}, {u"2", u"tray1"}, {u"3", u"TRAY1"}});
  LeafTreeNode* selected = p.Add(71, 39, u"Source,70,3,AUTO,0,TRAY1,1,MANUAL,2");
  ResolveItemGUIData(selected, p.page(), u"0");
  // Matching is case-sensitive, so "tray1" is dropped, and TRAY1 takes position 1 rather than 2.
  EXPECT_EQ(As<SelectedList_ItemGUIData>(selected)->valuesByPosition, (Positions{{0, 0}, {1, 1}}));

  LeafTreeNode* marks = p.Add(72, 1, u"Marks", {{u"0", u"1"}, {u"2", u"1"}, {u"1", u"0"}});
  LeafTreeNode* supported = p.Add(73, 59, u"Mode,72,1,3,A,0,B,1,C,2");
  ResolveItemGUIData(supported, p.page(), u"0");
  // The marks are keyed by choice value. B is marked "0" and left out, and C keeps position 2
  // instead of moving up.
  EXPECT_EQ(As<SupportedList_ItemGUIData>(supported)->valuesByPosition,
            (Positions{{0, 0}, {2, 2}}));
  // Removing the mark makes the next resolve look up a key that is not there.
  marks->readValues.erase(u"2");
  ResolveItemGUIData(supported, p.page(), u"0");
  EXPECT_EQ(marks->readValues.count(u"2"), 1u);  // the lookup added the key, empty
  EXPECT_EQ(marks->readValues[u"2"], u"");

  LeafTreeNode* condition = p.Add(74, 1, u"Cond", {{u"0", u"1"}});
  LeafTreeNode* cond = p.Add(75, 78, u"Speed,74,1,3,Auto,5,10M,1,100M,2");
  ResolveItemGUIData(cond, p.page(), u"0");
  auto* c = As<Conditional_List_ItemGUIData>(cond);
  // A condition value equal to the 1 in the descriptor text reduces the list to its first choice,
  // Auto with value 5.
  EXPECT_EQ(c->valuesByPosition, (Positions{{0, 5}}));
  EXPECT_EQ(c->labelsByValue, (Labels{{5, u"Auto"}}));  // the first choice keeps its label
  condition->readValues[u"0"] = u"0";
  ResolveItemGUIData(cond, p.page(), u"0");
  // The pointer taken before the second resolve still serves, as the same descriptor is refilled
  // in place. With the condition no longer met, all three choices return.
  EXPECT_EQ(c->valuesByPosition.size(), 3u);
}

TEST(DescriptorResolutionTest, ChannelListsAreBounded) {
  // Parts are separated by semicolons and a hyphen between numbers makes a range. A descending
  // range adds nothing, a leading minus is a sign, and empty parts are skipped. Each channel is
  // its own position and value.
  struct Case {
    const char16_t* reported;
    Positions channels;
  } cases[] = {
      {u"1-3;6", {{1, 1}, {2, 2}, {3, 3}, {6, 6}}},
      {u"5-3", {}},
      {u"-5", {{-5, -5}}},
      {u";;2;;", {{2, 2}}},
  };
  for (const Case& c : cases) {
    TestPage p(kWirelessCategory);
    p.Add(80, 1, u"Channels", {{u"0", c.reported}});
    LeafTreeNode* leaf = p.Add(81, 58, u"Channel,80");
    ResolveItemGUIData(leaf, p.page(), u"0");
    EXPECT_EQ(As<ChannelSett_ItemGUIData>(leaf)->valuesByPosition, c.channels);
  }
  TestPage p(kWirelessCategory);
  // The range alone would run to the largest int32_t, so the cap must stop the expansion itself,
  // not trim the list afterwards.
  p.Add(80, 1, u"Channels", {{u"0", u"1-2147483647;-5"}});
  LeafTreeNode* leaf = p.Add(81, 58, u"Channel,80");
  ResolveItemGUIData(leaf, p.page(), u"0");
  auto* d = As<ChannelSett_ItemGUIData>(leaf);
  // The cap is reached within the range, which is why the later part, -5, finds no room.
  EXPECT_EQ(d->valuesByPosition.size(), kMaxDeviceListEntries);
  EXPECT_EQ(d->labelsByValue.at(4096), u"4096");
  EXPECT_EQ(d->labelsByValue.count(-5), 0u);  // the list was full
}

TEST(DescriptorResolutionTest, HiddenParametersAndFirmwareItems) {
  // The page index 4 matters: PageValueKey derives the value key from it, so the fixed value 3 is
  // stored under "4" and not "0".
  TestPage mib(kPrivateMibCategory, 4);
  LeafTreeNode* hidden = mib.Add(90, 37, u"Hidden,1,3");
  ResolveItemGUIData(hidden, mib.page(), PageValueKey(*mib.page()));
  EXPECT_EQ(hidden->setValues, (ValueTexts{{u"4", u"3"}}));
  // The value is written without raising a set flag.
  EXPECT_EQ(hidden->setFlags.size(), 0u);

  TestPage wireless(kWirelessCategory);
  // Declared as type 79, but EffectiveGuiType turns item 607 into type 37 on a wireless page, so
  // it behaves like the hidden item above. The negative value keeps its sign.
  LeafTreeNode* item607 = wireless.Add(607, 79, u"Hidden,1,-2");
  ResolveItemGUIData(item607, wireless.page(), u"0");
  EXPECT_EQ(item607->setValues, (ValueTexts{{u"0", u"-2"}}));

  TestPage device;
  LeafTreeNode* firmware = device.Add(5295, 79, u"File");
  // A file name left from before must not survive resolving; the item starts again from an empty
  // text.
  firmware->setValues[u"0"] = u"old.bin";
  ResolveItemGUIData(firmware, device.page(), u"0");
  EXPECT_EQ(firmware->setValues[u"0"], u"");
}

TEST(DescriptorResolutionTest, ApplyGUIDataToTreeUsesTheInstalledResolver) {
  ItemDescriptorResolver resolver;
  // Has to be in place before ApplyGUIDataToTree runs, because that call is given only the root
  // and no resolver.
  ScopedSeam<DescriptorResolver> installed(resolver);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  // The page sits two levels below the root, so the value appears only if the walk goes down
  // through the category node.
  InterTreeNode* page = root.AddChildNode(kDeviceCategory, u"Device", 0)->AddChildNode(1, u"P", 0);
  OidTypeInfo info{};
  info.itemId = 90;
  info.valueType = 37;
  LeafTreeNode* hidden = page->AddLeaf(info, u"Hidden,1,7", {}, u"", 0);
  ApplyGUIDataToTree(&root);
  // The leaf was added with no values, so the 7 can only have come from the resolver handling its
  // type 37 descriptor.
  EXPECT_EQ(hidden->setValues[u"0"], u"7");
}

}  // namespace
}  // namespace unitconf
