// Filter groups in "fgroup.dat" and their tie to the filters.
#include "fleet_list_fixture.h"

namespace {

// Creates, changes and deletes filter groups through the exported calls, then checks them both as
// text in "fgroup.dat" and as read back by the store. Every test starts with three added filters,
// numbered 1 to 3 in the order of their names in SetUp, and the lists refer to those numbers.
// Groups are addressed by position, with 0 standing for the built-in group of all filters.
class FilterGroupTest : public FleetStoreTest {
 protected:
  void SetUp() override {
    FleetStoreTest::SetUp();
    for (const char* name : {"one", "two", "three"}) ASSERT_EQ(AddFilter(name, 0, {}), 0);
  }
  // The names come back as separate arrays that the caller must release with delete[]. A failed
  // read is recorded but does not stop the test.
  std::vector<int32_t> Numbers(int index) {
    std::vector<int32_t> numbers;
    std::vector<char*> names;
    EXPECT_EQ(PREF(FilterGroup_GetFilters)(index, 1, &numbers, &names), 0);
    for (char* n : names) delete[] n;
    return numbers;
  }
};

TEST_F(FilterGroupTest, ListsKeepTheGivenOrderAndLoseDeletedFilters) {
  std::vector<int32_t> list = {3, 1, 2};
  ASSERT_EQ(PREF(Add_FilterGroup)(1, "G", &list), 0);
  std::vector<int32_t> only_one = {1};
  ASSERT_EQ(PREF(FilterGroup_AddFilterGroup)(1, "H", &only_one), 0);
  EXPECT_EQ(ReadUser("fgroup.dat"), "<FilterGroup>\nName:G\nFilter:3,1,2\n<FilterGroup>\nName:H\nFilter:1\n");
  std::vector<int32_t> numbers;
  std::vector<char*> names;
  ASSERT_EQ(PREF(FilterGroup_GetFilters)(1, 1, &numbers, &names), 0);
  EXPECT_EQ(numbers, (std::vector<int32_t>{3, 1, 2}));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0], "three");
  for (char* n : names) delete[] n;

  // Deleting a filter also rewrites the groups: G goes from 3,1,2 to 3,2, and H stays as a group
  // with an empty list.
  ASSERT_EQ(PREF(Delete_FilterData)(1), 0);
  EXPECT_EQ(ReadUser("fgroup.dat"), "<FilterGroup>\nName:G\nFilter:3,2\n<FilterGroup>\nName:H\nFilter:\n");
  EXPECT_TRUE(Numbers(2).empty());
  int16_t first = -1;
  // The empty group 2 gives 0. Group 1 gives 3, the first in its stored order and not its lowest
  // number.
  EXPECT_EQ(PREF(Get_FilterIndexFromFGroup)(1, 2, &first), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(PREF(Get_FilterIndexFromFGroup)(1, 1, &first), 0);
  EXPECT_EQ(first, 3);
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_NumOfFilterGroupIndex)(1, 1, &count), 0);
  EXPECT_EQ(count, 2);
  // The caller provides the arrays, sized here for the count of 2 just read.
  int32_t array[2];
  char array_names[2][256];
  EXPECT_EQ(PREF(Get_GroupFilters)(1, 1, array, array_names), 0);
  EXPECT_EQ(array[1], 2);
  EXPECT_STREQ(array_names[1], "two");
}

TEST_F(FilterGroupTest, GroupZeroHoldsEveryFilterInNumberOrder) {
  ASSERT_EQ(PREF(Delete_FilterData)(2), 0);
  // Filter 0 is there without being added by the fixture, and deleting 2 leaves a gap instead of
  // renumbering 3.
  EXPECT_EQ(Numbers(0), (std::vector<int32_t>{0, 1, 3}));
  char found = 0;
  char name[256];
  EXPECT_EQ(PREF(FilterGroup_GetFilterGroupName)(0, 1, &found, name), 0);
  EXPECT_STREQ(name, "All Filters");
  int16_t groups = 0;
  EXPECT_EQ(PREF(FilterGroup_GetNumOfFilterGroup)(&groups), 0);
  // Group zero is counted although no group was added.
  EXPECT_EQ(groups, 1);
}

TEST_F(FilterGroupTest, NamesMustBeFreeAndRenamingToItsOwnNameWorks) {
  std::vector<int32_t> list = {1};
  ASSERT_EQ(PREF(Add_FilterGroup)(1, "G", &list), 0);
  ASSERT_EQ(PREF(Add_FilterGroup)(1, "H", &list), 0);
  const std::string before = ReadUser("fgroup.dat");
  // A refused name still returns 0, so only the unchanged file shows the refusal.
  EXPECT_EQ(PREF(Add_FilterGroup)(1, "G", &list), 0);
  EXPECT_EQ(PREF(Add_FilterGroup)(1, "All Filters", &list), 0);
  EXPECT_EQ(PREF(Add_FilterGroup)(1, "", &list), 0);
  // The file is line-based: a line break in a name would write a second "Name:" line.
  EXPECT_EQ(PREF(Add_FilterGroup)(1, "bad\nName:x", &list), 0);
  EXPECT_EQ(PREF(Add_FilterGroup)(1, "X", nullptr), 0);
  EXPECT_EQ(ReadUser("fgroup.dat"), before);

  std::vector<int32_t> more = {1, 2};
  EXPECT_EQ(PREF(Set_Filters)(1, 1, "H", &more), 0);   // another group's name
  EXPECT_EQ(ReadUser("fgroup.dat"), before);
  EXPECT_EQ(PREF(FilterGroup_SetFilters)(1, 1, "G", &more), 0);
  EXPECT_EQ(Numbers(1), more);
  EXPECT_EQ(PREF(Delete_FilterGroupByName)("G"), 0);
  char found = 0;
  char name[256];
  // H has moved from position 2 to 1, so positions held across a deletion go stale.
  EXPECT_EQ(PREF(FilterGroup_GetFilterGroupName)(1, 1, &found, name), 0);
  EXPECT_STREQ(name, "H");
  EXPECT_EQ(PREF(Delete_FilterGroupByIndex)(1), 0);
  // A position past the end also returns 0; the found flag tells it apart from a hit.
  EXPECT_EQ(PREF(FilterGroup_GetFilterGroupName)(1, 1, &found, name), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(FilterGroupTest, LongListsContinueOnFurtherLines) {
  std::vector<int32_t> list;
  // Even steps give 1 to 3, odd ones 1001 to 2999: the list starts 1, 1001, 3, 1003, 2. At about
  // 7000 characters it cannot fit on one line of 4095.
  for (int i = 0; i < 2000; ++i) list.push_back(i % 2 == 0 ? 1 + i % 3 : 1000 + i);
  ASSERT_EQ(PREF(Add_FilterGroup)(1, "long", &list), 0);
  const std::string file = ReadUser("fgroup.dat");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = file.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(file.substr(start, end - start));
  }
  ASSERT_GE(lines.size(), 4u);   // header, name, "Filter:" line and a continuation
  std::vector<int32_t> stored;
  for (size_t i = 2; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 4095u);
    // Drops the seven characters of "Filter:", which only the first list line carries.
    std::string numbers = i == 2 ? lines[i].substr(7) : lines[i];
    EXPECT_NE(numbers.front(), ',');
    EXPECT_NE(numbers.back(), ',');
    for (size_t s = 0, e; s <= numbers.size(); s = e + 1) {
      e = numbers.find(',', s);
      if (e == std::string::npos) e = numbers.size();
      // Each line is parsed on its own, so a number split across two lines would make the
      // comparison below fail.
      stored.push_back(std::stoi(numbers.substr(s, e - s)));
    }
  }
  EXPECT_EQ(stored, list);
  // Readers take back the whole list and skip the numbers of filters that do not exist.
  std::vector<int32_t> existing;
  for (int32_t n : list) {
    if (n <= 3) existing.push_back(n);
  }
  EXPECT_EQ(Numbers(1), existing);
}

TEST_F(FilterGroupTest, BrokenBlocksAreReportedNotGuessed) {
  // The first block has neither name nor list, the second is complete and the third lacks its
  // "Filter:" line.
  WriteUser("fgroup.dat", "<FilterGroup>\n<FilterGroup>\nName:ok\nFilter:1\n<FilterGroup>\nName:nolist\n");
  char found = 0;
  char name[256];
  EXPECT_EQ(PREF(FilterGroup_GetFilterGroupName)(1, 1, &found, name), -1);
  EXPECT_EQ(PREF(FilterGroup_GetFilterGroupName)(2, 1, &found, name), 0);
  EXPECT_STREQ(name, "ok");
  std::vector<int32_t> numbers;
  EXPECT_EQ(PREF(FilterGroup_GetFilters)(3, 1, &numbers, nullptr), -1);
  int16_t groups = 0;
  EXPECT_EQ(PREF(FilterGroup_GetNumOfFilterGroup)(&groups), 0);
  // Broken blocks keep their positions and are counted: three blocks plus group zero.
  EXPECT_EQ(groups, 4);
}

}  // namespace
