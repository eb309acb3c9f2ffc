// Column sets: "collist.dat", "collistX.dat" and the item table "colitem.dat".
#include "store_fixture.h"

namespace {

// Five items, 0 and 2 marked as defaults.
const char kItemTable[] =
    "0,MES000003000,0,5000,0,120;*\n"
    "1,MES000003001,0,5001,0,120;\n"
    "2,MES000003002,0,5007,1,160;*\n"
    "3,MES000003003TOOLONG,300,12,0,100;\n"
    "4,MES000003004,3,2,0,30;\n"
    "end of the table\n"
    "5,MES000003005,0,16,0,120;*\n";

// Gives each test a known item table of five items, so that the ids, default items and column
// values expected below can be worked out by hand. The helpers wrap the exported calls; the tests
// then read the stored files as text to check the exact lines.
class ColumnSetsTest : public StoreTest {
 protected:
  // The base set-up has to run first, since it prepares the installation into which the item table
  // is written.
  void SetUp() override {
    StoreTest::SetUp();
    WriteInstallFile("colitem.dat", kItemTable);
  }
  // An id of 0 asks for a new list and lets the store pick the number; with replace set, the id
  // names the stored list to overwrite. The vector is taken by value because the call wants a
  // pointer to items that can be modified.
  int Add(int32_t id, const char* name, std::vector<uint16_t> items, bool replace = false) {
    return PREF(Add_ColumnList)(id, name, 1, int32_t(items.size()), items.data(), replace ? 1 : 0);
  }
  uint16_t ListCount() {
    uint16_t count = 0;
    EXPECT_EQ(PREF(ColumnListManager_GetNumOfColumnList)(&count), 0);
    return count;
  }
};

// Five rows precede the closing text line, and two of them carry the star. If reading went on past
// that line, the starred row 5 would make it six items and three defaults.
TEST_F(ColumnSetsTest, ItemTableEndsAtTheFirstLineWithoutSemicolon) {
  uint16_t items = 0;
  int16_t defaults = 0;
  EXPECT_EQ(PREF(ColumnListManager_GetNumOfItem)(&items, &defaults), 0);
  EXPECT_EQ(items, 5);
  EXPECT_EQ(defaults, 2);
  uint16_t ids[8] = {};
  EXPECT_EQ(PREF(ColumnListManager_GetDefaultItemsInItemList)(8, ids), 0);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 2);
}

// Row 3 holds a 19-character name and the value 300. The name comes back as its first 12
// characters, which with the terminator fill the 13-byte buffer, and 300 comes back as 255. The
// result is then -1 although the outputs are filled. An unknown item is no error: the result is 0
// and the found flag tells the caller.
TEST_F(ColumnSetsTest, ItemInfoCutsLongNamesAndLargeSmallValues) {
  int32_t found = 0, v1 = 0, v2 = 0;
  char name[13];
  unsigned char small = 0;
  int16_t flag = 0;
  EXPECT_EQ(PREF(ColumnListManager_GetItemInfo)(2, &found, name, &small, &v1, &v2, &flag), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(name, "MES000003002");
  EXPECT_EQ(v1, 5007);
  EXPECT_EQ(v2, 1);
  EXPECT_EQ(flag, 160);
  EXPECT_EQ(PREF(ColumnListManager_GetItemInfo)(3, &found, name, &small, nullptr, nullptr, nullptr), -1);
  EXPECT_STREQ(name, "MES000003003");
  EXPECT_EQ(small, 255);
  EXPECT_EQ(PREF(ColumnListManager_GetItemInfo)(9, &found, name, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(ColumnSetsTest, NewListTakesTheFirstFreeIdInItsPlace) {
  // The default list counts as one although no file holds it, which is why four stored lists give
  // 5 further down.
  EXPECT_EQ(ListCount(), 1);
  ASSERT_EQ(Add(0, "First", {0, 1}), 0);
  EXPECT_EQ(ReadUser("collist.dat"), "1,First,0,1\n");
  // The ids 1, 2 and 4 leave 3 free, so the new list gets 3 and its line goes between 2 and 4.
  // With no gap left, the next one gets 5 at the end.
  WriteUser("collist.dat", "1,A,0\n2,B,1\n4,D,2\n");
  ASSERT_EQ(Add(0, "C", {4, 2}), 0);
  EXPECT_EQ(ReadUser("collist.dat"), "1,A,0\n2,B,1\n3,C,4,2\n4,D,2\n");
  EXPECT_EQ(ListCount(), 5);
  ASSERT_EQ(Add(0, "E", {3}), 0);
  EXPECT_EQ(ReadUser("collist.dat"), "1,A,0\n2,B,1\n3,C,4,2\n4,D,2\n5,E,3\n");
}

// A refused name also returns 0, so a caller cannot tell from the result that nothing was stored;
// the unchanged file is the evidence. A name that is too long is not refused but cut to 30
// characters, as the 40 digits at the end show.
TEST_F(ColumnSetsTest, NamesOfTheDefaultListOrAnotherListAreRefused) {
  ASSERT_EQ(Add(0, "Mine", {0}), 0);
  const std::string before = ReadUser("collist.dat");
  EXPECT_EQ(Add(0, "All Columns", {1}), 0);
  EXPECT_EQ(Add(0, "Mine", {1}), 0);
  EXPECT_EQ(Add(0, "", {1}), 0);
  EXPECT_EQ(ReadUser("collist.dat"), before);
  EXPECT_EQ(Add(1, "Mine", {1, 2}, true), 0);   // its own name when replacing
  EXPECT_EQ(ReadUser("collist.dat"), "1,Mine,1,2\n");
  EXPECT_EQ(Add(0, "1234567890123456789012345678901234567890", {0}), 0);
  EXPECT_EQ(ReadUser("collist.dat"), "1,Mine,1,2\n2,123456789012345678901234567890,0\n");
}

// Each line of the values file holds the list id and one number per item of the table: the item's
// position counted from 1, positive if the list contains the item and negative if not. List 1 has
// items 0 and 3, hence 1,-2,-3,4,-5.
TEST_F(ColumnSetsTest, ValuesFileIsBuiltFromTheListsWithCrLf) {
  WriteUser("collist.dat", "1,A,0,3\n2,B,4\n");
  EXPECT_EQ(PREF(Backup_ColumnList)(0), 0);
  EXPECT_EQ(ReadUser("collistX.dat"), "1,1,-2,-3,4,-5\r\n2,-1,-2,-3,-4,5\r\n");

  const int16_t values[5] = {10, 20, 30, 40, 50};
  const uint16_t items[] = {1};
  // Values passed by the caller are stored as given instead of being derived from the items, so
  // list 3 keeps 10 to 50 although it contains just item 1.
  ASSERT_EQ(PREF(Add_ColumnListExt)(0, "C", 1, 1, items, 0, values), 0);
  EXPECT_EQ(ReadUser("collistX.dat"), "1,1,-2,-3,4,-5\r\n2,-1,-2,-3,-4,5\r\n3,10,20,30,40,50\r\n");

  int32_t found = 0;
  uint16_t ids[8];
  int16_t read[5];
  ASSERT_EQ(PREF(ColumnListManager_GetItemsInColumnList2)(3, 8, &found, ids, read), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(read[4], 50);
  ASSERT_EQ(PREF(ColumnListManager_GetItemsInColumnList2)(0, 8, &found, ids, read), 0);
  EXPECT_EQ(read[0], 1);

  // Deleting a list must take its line out of both files, or the values would outlive the list
  // they belong to. The remaining ids are not renumbered.
  ASSERT_EQ(PREF(Delete_ColumnList)(2), 0);
  EXPECT_EQ(ReadUser("collist.dat"), "1,A,0,3\n3,C,1\n");
  EXPECT_EQ(ReadUser("collistX.dat"), "1,1,-2,-3,4,-5\r\n3,10,20,30,40,50\r\n");
}

TEST_F(ColumnSetsTest, ReadersOfListsAndCapacity) {
  WriteUser("collist.dat", "1,Five,0,1,2,3,4\n");
  int32_t found = 0;
  uint16_t ids[8] = {};
  // Room for four ids is too little for five items: the call fails and reports nothing found
  // rather than handing out a partial list.
  EXPECT_EQ(PREF(ColumnListManager_GetItemsInColumnList)(1, 4, &found, ids), -1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(PREF(ColumnListManager_GetItemsInColumnList)(1, 5, &found, ids), 0);
  EXPECT_EQ(ids[4], 4);
  int16_t count = 0;
  EXPECT_EQ(PREF(ColumnListManager_GetNumOfColumnsInList)(7, &found, &count), 0);
  EXPECT_EQ(count, 2);   // not stored: the default items
  char name[64];
  EXPECT_EQ(PREF(ColumnListManager_GetColumnsListName)(0, 2, sizeof name, &found, name), 0);
  EXPECT_STREQ(name, "Alle Spalten");
  EXPECT_EQ(PREF(ColumnListManager_GetColumnsListName)(1, 1, sizeof name, &found, name), 0);
  EXPECT_STREQ(name, "Five");
  int32_t size = 0;
  EXPECT_EQ(PREF(ColumnListManager_GetSizeOfColumnsListName)(1, 1, &size, &found), 0);
  // Four letters and the terminator, so the size can be used directly to allocate the name buffer.
  EXPECT_EQ(size, 5);
}

// Mode 1 makes the backup, mode 2 puts it back and removes it, and mode 0 drops a backup that is
// no longer wanted. List B is added after the backup, so its absence after mode 2 shows that the
// old content returned.
TEST_F(ColumnSetsTest, BackupModes) {
  WriteUser("collist.dat", "1,A,0\n");
  ASSERT_EQ(PREF(Backup_ColumnList)(1), 0);
  EXPECT_EQ(ReadUser("collist_backup.dat"), "1,A,0\n");
  ASSERT_EQ(Add(0, "B", {1}), 0);
  ASSERT_EQ(PREF(Backup_ColumnList)(2), 0);
  EXPECT_EQ(ReadUser("collist.dat"), "1,A,0\n");
  EXPECT_FALSE(Exists(UserFile("collist_backup.dat")));

  // Only one backup present: nothing changes.
  WriteUser("collist_backup.dat", "9,Z,0\n");
  EXPECT_EQ(PREF(Backup_ColumnList)(2), -1);
  EXPECT_EQ(ReadUser("collist.dat"), "1,A,0\n");
  EXPECT_EQ(PREF(Backup_ColumnList)(0), 0);
  EXPECT_FALSE(Exists(UserFile("collist_backup.dat")));
}

TEST_F(ColumnSetsTest, InstalledItemTableIsWellFormed) {
  // The staged table of this installation, not the test's own.
  std::string staged = ReadAll(std::string(PELORIN_STAGE_DIR) + "/colitem.dat");
  WriteInstallFile("colitem.dat", staged);
  uint16_t items = 0;
  int16_t defaults = 0;
  ASSERT_EQ(PREF(ColumnListManager_GetNumOfItem)(&items, &defaults), 0);
  EXPECT_EQ(items, 19);
  for (int32_t id = 0; id < items; ++id) {
    int32_t found = 0;
    char name[13];
    // A result of 0 also means that no name had to be cut. The ids must run from 0 without a gap,
    // because the loop uses the item count as its upper bound.
    EXPECT_EQ(PREF(ColumnListManager_GetItemInfo)(id, &found, name, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(found, 1) << id;
    EXPECT_EQ(std::string(name).substr(0, 3), "MES") << id;
  }
}

}  // namespace
