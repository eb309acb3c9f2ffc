#include <gtest/gtest.h>

#include <string>

#include "common/error_text.h"
#include "common_test_support.h"

namespace {

using common_test::WriteFile;

class ErrorTextTest : public common_test::InstallationTest {
 protected:
  // Writes the table as "./err2str.csv" of the installation, which is the current folder.
  void Table(const std::string& text) { WriteFile(Path("err2str.csv"), text); }
  int Lookup(int code, int column, int size = 64) {
    text_.assign(static_cast<size_t>(size > 0 ? size : 1), '\0');
    int result = Get_ErrorCodeText(text_.data(), size, code, column);
    text_.resize(result >= 0 ? static_cast<size_t>(result) : 0);
    return result;
  }
  std::string text_;
};

TEST_F(ErrorTextTest, FirstMatchingRowWins) {
  Table("100-199,range,RANGE\n150,single,SINGLE\n7,seven,SEVEN\n-5,minus,MINUS\n");
  const struct {
    int code;
    int column;
    int result;
    const char* text;
  } cases[] = {
      {150, 1, 5, "range"},  // the range row above the single row
      {100, 1, 5, "range"},  // lower end
      {199, 2, 5, "RANGE"},  // upper end
      {200, 1, -5, ""},
      {7, 2, 5, "SEVEN"},
      {-5, 1, 5, "minus"},
      {7, 3, -3, ""},        // column not below the column count
      {7, 0, 1, "7"},        // the key column itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Lookup(c.code, c.column), c.result);
    EXPECT_EQ(text_, c.text);
  }
}

TEST_F(ErrorTextTest, TextMustBeShorterThanTheBuffer) {
  Table("1,abcde\n");
  EXPECT_EQ(Lookup(1, 1, 5), -4);  // as long as the buffer
  EXPECT_EQ(Lookup(1, 1, 4), -4);
  EXPECT_EQ(Lookup(1, 1, 6), 5);   // length size - 1 fits
  EXPECT_EQ(text_, "abcde");
}

TEST_F(ErrorTextTest, MissingOrEmptyTable) {
  EXPECT_EQ(std::remove(Path("err2str.csv").c_str()) == 0 || true, true);
  EXPECT_EQ(Lookup(1, 1), -2);
  Table("");
  EXPECT_EQ(Lookup(1, 1), -2);
  Table("1,one");  // one line without line end: empty table
  EXPECT_EQ(Lookup(1, 1), -2);
}

TEST_F(ErrorTextTest, InstalledTableIsWellFormed) {
  // The staged table: every row has the header's cell count and a key.
  CsvTable table(PELORIN_SOURCE_DIR "/data/err2str.csv");
  ASSERT_FALSE(table.IsEmpty());
  EXPECT_GE(table.ColumnCount(), 2);
  EXPECT_GE(table.RowCount(), 5);
  std::string text;
  char buffer[256];
  EXPECT_GT(Get_ErrorCodeTextFrom(PELORIN_SOURCE_DIR "/data/err2str.csv", buffer, sizeof buffer,
                                  1050, 1),
            0);
}

TEST(CsvTable, CellsRowsAndQuotes) {
  const struct {
    const char* text;
    int rows;
    int columns;
    int row;
    int column;
    const char* cell;
  } cases[] = {
      {"a,b\r\nc,d\r\n", 2, 2, 1, 1, "d"},                      // CR LF: the LF is an empty line
      {"a,b\nc\nd,e\n", 2, 2, 1, 0, "d"},                       // a short row is dropped
      {"a,b\nc,d", 2, 2, 1, 1, "d"},                            // last row without line end
      {"a,b\nc", 1, 2, 0, 1, "b"},                              // ...only with the full count
      {"\"x,y\",b\n", 1, 2, 0, 0, "x,y"},                       // comma inside quotes
      {"\"line1\nline2\",b\n", 1, 2, 0, 0, "line1\nline2"},     // line break inside quotes
      {"\"say \"\"hi\"\"\",b\n", 1, 2, 0, 0, "say \"hi\""},     // doubled quote
      {"ab\"\"c,d\n", 1, 2, 0, 0, "ab\"c"},                     // doubled quote outside quotes
      {"ab\"c,d\n", 1, 2, 0, 0, "abc"},                         // single quote dropped
      {"\"ab\"c\",d\n", 1, 2, 0, 0, "abc"},                     // quote then other character
      {"\"ab\"c,d\n", 0, 0, 0, 0, ""},                          // ...stays inside the quotes
      {"\"\",x\n", 1, 2, 0, 0, ""},                             // empty quoted cell
      {"a,b\n", 1, 2, 5, 5, ""},                                // outside the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CsvTable table;
    table.ParseText(c.text);
    EXPECT_EQ(table.RowCount(), c.rows);
    EXPECT_EQ(table.ColumnCount(), c.columns);
    std::string cell = "unchanged";
    table.GetCell(&cell, c.row, c.column);
    EXPECT_EQ(cell, c.cell);
  }
}

TEST(CsvTable, ToTextJoinsCellsWithTabs) {
  CsvTable table;
  table.ParseText("a,b\nc,d\n");
  EXPECT_EQ(table.ToText(), "a\tb\t\nc\td\t\n");
}

}  // namespace
