// The fixed item tables: sizes, members and orders.
#include <gtest/gtest.h>

#include "unitconf/engine/setting_item_tables.h"

namespace unitconf {
namespace {

// Pins the fixed item tables by their sizes, by members at the edges of id ranges and by member
// order, so that an id added, lost or moved shows up here. The fixture fills the tables through
// InitSettingTables before each test, and the tests read them through one const reference. The
// checks complete each other: a size notices an extra id that no spot check asks for, and a spot
// check notices an exchange that leaves the size as it was. A deliberate change of a table has to
// change the expected numbers with it.
class SettingItemTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSettingTables(); }
  // Bound while the fixture is constructed, which is before SetUp fills the tables. It is a
  // reference and no copy, so the tests see what the fill put there.
  const SettingItemTables& t = SettingTables();
};

TEST_F(SettingItemTablesTest, SetSizes) {
  struct Case {
    const char* name;
    const ItemIdSet& set;
    size_t size;
  } cases[] = {
      {"ClosingDeviceItems", t.ClosingDeviceItems, 2},
      {"ClosingNicItems", t.ClosingNicItems, 6},
      {"RereadDeviceItems", t.RereadDeviceItems, 4},
      {"RereadNicItems", t.RereadNicItems, 1},
      {"HiddenDeviceItems", t.HiddenDeviceItems, 56},
      {"HiddenNicItems", t.HiddenNicItems, 0},
      {"NotSavedDeviceItems", t.NotSavedDeviceItems, 2},
      {"NotSavedNicItems", t.NotSavedNicItems, 48},
      {"BlankAfterReadDeviceItems", t.BlankAfterReadDeviceItems, 6},
      {"BlankAfterReadNicItems", t.BlankAfterReadNicItems, 48},
      {"ConfirmOnLoadNicItems", t.ConfirmOnLoadNicItems, 13},
      {"RefusalIsSuccessDeviceItems", t.RefusalIsSuccessDeviceItems, 4},
      {"ListedDeviceItems", t.ListedDeviceItems, 4},
      {"ListedNicItems", t.ListedNicItems, 5},
      {"AddressChangeNicItems", t.AddressChangeNicItems, 12},
      {"CommitNicItems", t.CommitNicItems, 9},
      {"SendNoticeDeviceItems", t.SendNoticeDeviceItems, 7},
      {"SendNoticeNicItems", t.SendNoticeNicItems, 116},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set.size(), c.size) << c.name;
  // Equal member for member, not just 48 ids in both: an id added to one of the two sets has to go
  // into the other as well.
  EXPECT_EQ(t.BlankAfterReadNicItems, t.NotSavedNicItems);
}

TEST_F(SettingItemTablesTest, MembersAtTheEdgesOfTheRanges) {
  struct Case {
    const char* name;
    const ItemIdSet& set;
    // Ids that must be members, mostly the ends of a range, while "out" holds ids that must not
    // be, often the direct neighbours. For "send notice", 91 and 95 are in and 90 and 96 are out,
    // which fixes both ends of that range.
    std::vector<int32_t> in;
    std::vector<int32_t> out;
  } cases[] = {
      {"hidden", t.HiddenDeviceItems, {285, 295, 5225, 5243, 5245, 5248, 5217, 337},
       {284, 296, 298, 5224, 5244, 5193, 5188}},
      {"not saved", t.NotSavedNicItems, {437, 448, 512, 523, 1003, 604}, {436, 449, 511, 524}},
      {"send notice", t.SendNoticeNicItems, {91, 95, 250, 262, 290, 324, 494, 501, 533, 540, 628},
       {90, 96, 249, 263, 289, 325, 493, 502, 532, 541, 1010}},
      {"commit", t.CommitNicItems, {533, 540, 623}, {541}},
  };
  for (const Case& c : cases) {
    for (int32_t id : c.in) EXPECT_TRUE(c.set.count(id)) << c.name << " " << id;
    for (int32_t id : c.out) EXPECT_FALSE(c.set.count(id)) << c.name << " " << id;
  }
  // Items 437 to 448 are members of group 436 and are neither saved nor read back.
  EXPECT_TRUE(t.BlankAfterReadNicItems.count(440));
  // Both ends count: 448 - 437 + 1 = 12 members.
  EXPECT_EQ(t.NicItemGroups.at(436).size(), 12u);
}

TEST_F(SettingItemTablesTest, GroupsKeepTheirMemberOrder) {
  EXPECT_EQ(t.DeviceItemGroups.size(), 22u);
  // Vectors compare by position, so the order is part of the check: 342 has to stand between 290
  // and 291, and a sorted list would fail.
  EXPECT_EQ(t.DeviceItemGroups.at(301),
            (std::vector<int32_t>{282, 283, 285, 286, 289, 290, 342, 291, 309, 292, 302, 303, 5220,
                                  5227, 5228, 5245, 5246, 5247, 5248}));
  EXPECT_EQ(t.DeviceItemGroups.at(5218).size(), 20u);
  EXPECT_EQ(t.DeviceItemGroups.at(5218).back(), 200);
  // The even masters 130 to 188 made by the loop, each with the odd id below it.
  for (int32_t master = 130; master <= 188; master += 2) {
    // Master 130 holds only 129, and master 188 only 187. A master that is absent makes at()
    // throw, which fails the test.
    EXPECT_EQ(t.NicItemGroups.at(master), (std::vector<int32_t>{master - 1})) << master;
  }
  // 128 and 190 are the even ids next to the loop's range, so a loop that starts or stops one step
  // off is noticed.
  EXPECT_FALSE(t.NicItemGroups.count(128));
  EXPECT_FALSE(t.NicItemGroups.count(190));
  // The loop makes (188 - 130) / 2 + 1 = 30 groups; the other 11 are those with masters outside
  // it, such as 423, 436 and 1000.
  EXPECT_EQ(t.NicItemGroups.size(), 30u + 11u);
  EXPECT_EQ(t.NicItemGroups.at(423).size(), 19u);
  EXPECT_EQ(t.NicItemGroups.at(1000),
            (std::vector<int32_t>{1001, 1004, 2006, 1007, 1008, 1009, 1011, 1012, 1013, 1014, 1015}));
  // Item 1010 is in no group.
  for (const auto& [master, members] : t.NicItemGroups) {
    EXPECT_EQ(std::count(members.begin(), members.end(), 1010), 0) << master;
  }
}

TEST_F(SettingItemTablesTest, FeatureTableInKeyOrderAndRefilledFromItsArrays) {
  using Codes = std::set<int16_t>;
  std::vector<Codes> keys;
  for (const auto& [codes, items] : t.FeatureItemTable) keys.push_back(codes);
  // Sets compare element by element from the smallest, so {3, 5, 47} comes before {4} because 3 is
  // below 4, however many codes follow.
  EXPECT_EQ(keys, (std::vector<Codes>{{3, 5, 47}, {4}, {6}, {8}, {10}}));
  // The key is the whole set of codes. A lookup with {3} alone would not find the entry {3, 5,
  // 47}.
  EXPECT_EQ(t.FeatureItemTable.at({6}), (std::set<int16_t>{38, 39, 99, 102}));
  EXPECT_EQ(t.FeatureItemTable.at({4}).size(), 18u);
  EXPECT_EQ(t.FeatureItemTable.at({10}), (std::set<int16_t>{23, 40, 41, 50, 51, 52, 53, 54}));
  InitSettingTables();  // a second fill leaves the same five entries
  EXPECT_EQ(t.FeatureItemTable.size(), 5u);
}

TEST_F(SettingItemTablesTest, PagesAndMaps) {
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(t.PagesWithoutCheckBox.size(), 11u);
  EXPECT_TRUE(t.PagesWithoutCheckBox.count(P{10, 1}));
  EXPECT_TRUE(t.WholePageSummaryPages.count(P{10, 1}));  // both at once
  EXPECT_TRUE(t.PagesWithoutCheckBox.count(P{17, 1}));
  // The order inside the pair matters: {10, 1} is a member and {1, 10} is not, so swapped numbers
  // find nothing.
  EXPECT_FALSE(t.PagesWithoutCheckBox.count(P{1, 10}));
  EXPECT_EQ(t.PagesUnderPage22, (PageSet{{10, 23}, {10, 24}, {10, 26}, {10, 28}, {10, 29}}));
  EXPECT_EQ(t.DeferredSendPages, (PageSet{{11, 3}, {17, 2}, {17, 4}}));
  EXPECT_EQ(t.ReadValueReplacements.at(61), std::make_pair(std::u16string(u"25"), std::u16string(u"5")));
  EXPECT_EQ(t.ReadValueReplacements.size(), 1u);
  EXPECT_EQ(t.RefusedValueMessages.size(), 5u);
  // The message ids are compared in their order, which is not ascending: 076 stands before 071.
  EXPECT_EQ(t.RefusedValueMessages.at(5244),
            (std::vector<std::string>{"PRO000100057", "PRO000100067", "PRO000100070",
                                      "PRO000100076", "PRO000100071"}));
}

}  // namespace
}  // namespace unitconf
