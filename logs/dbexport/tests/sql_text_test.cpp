// CSV fields, column names and SQL values.
#include <gtest/gtest.h>

#include "sql_template.h"
#include "sql_text.h"

namespace sqlexport {
namespace {

// Checks the text rules between a log line and a script: splitting a line into fields, turning
// headings into column names, and quoting values by type. This helper calls NextCsvField with the
// position the last call returned until it gets kLineDone, so even an empty line gives one field.
// The cut flags are collected beside the fields and show which values lost characters.
std::vector<std::string> Fields(std::string_view line, std::vector<bool>* cuts = nullptr) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos != kLineDone) {
    std::string field;
    bool cut = false;
    pos = NextCsvField(line, pos, &field, &cut);
    fields.push_back(field);
    if (cuts != nullptr) cuts->push_back(cut);
  }
  return fields;
}

TEST(CsvFields, QuotesCommasAndEmptyFields) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  // A quote protects commas only when it opens the field. In the row beginning ab the quote stands
  // inside, so the comma after c still splits. A trailing comma gives one more, empty field.
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c,", {"a", "", "c", ""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"a\"\"b\",c", {"a\"b", "c"}},              // a doubled quote is one quote
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},       // as the log writers write it
      {"\"two\nlines\",x", {"two lines", "x"}},       // a line break in a value: one blank
      {"ab\"c,d\",e", {"ab\"c", "d", "e"}},        // a quote before a comma is dropped
      {"\"open,to the end", {"open,to the end"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.line), c.fields) << c.line;
}

TEST(CsvFields, ControlCharactersAreLeftOutAndNoneCutsAValue) {
  // The length 12 is given because the text holds a zero byte, at which a plain C string would
  // end. Of the control characters here only the tab is kept.
  const std::string line = std::string("a\0b,c\rd\x01,\te\x7f", 12);
  EXPECT_EQ(Fields(line), (std::vector<std::string>{"ab", "cd", "\te"}));
}

TEST(CsvFields, OverLongFieldIsCutAndTheNextFieldsKeepTheirPlace) {
  const std::string big(2000, 'x');
  // The 2000 characters come bare, quoted, and quoted with a comma inside. The excess must be
  // skipped up to the real end of the field, or it would turn up as extra fields and shift the
  // columns.
  for (const std::string& line : {big + ",next,last", "\"" + big + "\",next,last", "\"a," + big + "\",next,last"}) {
    std::vector<bool> cuts;
    std::vector<std::string> fields = Fields(line, &cuts);
    ASSERT_EQ(fields.size(), 3u) << line.substr(0, 5);
    EXPECT_EQ(fields[0].size(), kMaxFieldLength);
    EXPECT_EQ(cuts, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(fields[1], "next");
  }
  std::vector<bool> cuts;
  // Exactly 1023 characters still fit and must not be flagged.
  EXPECT_EQ(Fields(std::string(1023, 'y'), &cuts)[0].size(), 1023u);
  EXPECT_FALSE(cuts[0]);
}

TEST(ColumnNames, Sanitized) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Replacement works on bytes: the umlaut takes two bytes in UTF-8 and so gives two underscores.
  // A replaced character at the end is dropped, as in "x-", but a lone underscore stays.
  const Case cases[] = {
      {"Page Count (Total)", "Page_Count__Total"}, {"A,b9", "A,b9"},  {"x-", "x"},
      {"_", "_"},  {"a\"\"b", "a_b"}, {"a\"b", "ab"}, {"Zähler", "Z__hler"}, {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    SanitizeColumnName(&text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  std::string date = "2024/01/31";
  SlashesToDashes(&date);
  EXPECT_EQ(date, "2024-01-31");
}

TEST(SqlValues, ByFieldType) {
  struct Case {
    const char* value;
    int32_t type;
    const char* sql;
  };
  // A numeric value goes in bare only if it is a number as a whole; anything else is quoted like
  // text, so it cannot become SQL. An empty numeric value gives empty text, while an empty text
  // value gives a pair of quotes.
  const Case cases[] = {
      {"12", kFieldNumeric, "12"},
      {"-1.5", kFieldNumeric, "-1.5"},
      {"+7", kFieldNumeric, "+7"},
      {"", kFieldNumeric, ""},             // left out
      {"-", kFieldNumeric, "'-'"},         // no digit: no number
      {".", kFieldNumeric, "'.'"},
      {"1.2.3", kFieldNumeric, "'1.2.3'"},
      {"12 pages", kFieldNumeric, "'12 pages'"},
      {"", 0, "''"},
      {"it's", 1, "'it''s'"},
      {"2024/01/31", kFieldDate, "'2024-01-31'"},
      {"C:\\path\\", 0, "'C:\\path\\'"},   // backslash is an ordinary character
      {"x'; DROP TABLE t; --", 0, "'x''; DROP TABLE t; --'"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSqlValue(c.value, c.type), c.sql) << c.value;
}

}  // namespace
}  // namespace sqlexport
