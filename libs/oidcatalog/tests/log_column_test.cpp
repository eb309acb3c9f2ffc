// The log column item table "logcolitem.dat".
#include <gtest/gtest.h>

#include "catalog_test_support.h"
#include "oidcatalog/log_column_items.h"

namespace {

TEST(LogColumnItems, ShippedTable) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  uint16_t count = 0;
  EXPECT_EQ(GetNumOfLogColumnItem(&count), 0);
  EXPECT_EQ(count, 24);
  // The flag starts at 9, so the 1 expected below must come from the call.
  uint8_t found = 0, flag = 9;
  char name[13] = {};
  EXPECT_EQ(GetLogColumnItemInfo(9, &found, name, &flag), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(name, "TotalPages");
  EXPECT_EQ(flag, 1);
}

TEST(LogColumnItems, EdgeCasesOfTheFile) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  // "ColumnSeven1" has exactly 12 characters and fits whole with its terminator in the 13-byte
  // buffer; "ThirteenChars" is one too long.
  catalog_test::WriteCatalogFile(installation.folder() + "logcolitem.dat",
                                 "7,ColumnSeven1,1;\n8,Model,0;\n9,ThirteenChars,1;\n\n10,After,1;\n");
  struct Case {
    uint16_t id;
    int result;
    uint8_t found;
    const char* name;
    uint8_t flag;
  } cases[] = {
      {7, 0, 1, "ColumnSeven1", 1},
      {8, 0, 1, "Model", 0},
      {9, -1, 1, "ThirteenChar", 7},  // cut to 12 characters, flag untouched
      {10, 0, 0, "", 7},              // after the blank line: not found
      {99, 0, 0, "", 7},
  };
  for (const Case& c : cases) {
    // Start values no case expects for found, so it must be written each time; a flag still at 7
    // shows the call left it alone.
    uint8_t found = 9, flag = 7;
    char name[13] = {};
    EXPECT_EQ(GetLogColumnItemInfo(c.id, &found, name, &flag), c.result) << c.id;
    EXPECT_EQ(found, c.found) << c.id;
    EXPECT_STREQ(name, c.name) << c.id;
    EXPECT_EQ(flag, c.flag) << c.id;
  }
  uint16_t count = 0;
  EXPECT_EQ(GetNumOfLogColumnItem(&count), 0);
  // Ids 7, 8 and 9 count, the overlong name included; the blank line ends the count before id 10.
  EXPECT_EQ(count, 3);
  unlink((installation.folder() + "logcolitem.dat").c_str());
  EXPECT_EQ(GetNumOfLogColumnItem(&count), -1);
  // The variable held 3 before this call, so 0 proves that a failed count resets it.
  EXPECT_EQ(count, 0);
}

}  // namespace
