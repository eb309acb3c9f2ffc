// The template grammar: tag lines, one-line and many-line sections, "<" ending values, "%s",
// aliases, field types, partial tables, device types, entries ended by "/Template".
#include <gtest/gtest.h>

#include "template_loader.h"

namespace sqlexport {
namespace {

// The parser's own result is dropped, so the tests judge a text only by the entries it leaves in
// the list.
SqlTemplateList Parse(const std::string& text) {
  SqlTemplateList list;
  ParseSqlTemplates(text, &list);
  return list;
}

// The order of the sections matters: the database and table names stand before the lines whose
// "%s" they fill.
const char kFull[] =
    "Leading text is ignored\n"
    "<Template>\n"
    "<InFile>\nlog.csv\nsecond value line is passed over\n"
    "<OutFile>\nsql\\log.sql\n"
    "<InfileType>\nSingle\nMulti\n"
    "<FieldTable>\nPrinter Name,Device\nPlain\n,NoName\n\n"
    "<DatabaseName>\ntally\n"
    "<DatabaseDescription>\n-- %s and %s\n\n"
    "<TableName>\nprintlog\n"
    "<TableDescription>\nCREATE TABLE %s (x);\n"
    "<RecordsHeader>\nINSERT INTO %s (\n"
    "<FieldName>\nDevice\nCount,2\nWhen,3\n5\n,2\n\nNote,x\n"
    "<MultiField>\nCounter\n\n"
    "<RecordsFooter>\n);\n"
    "<DeviceType>\nLocalDevicesAndMore\n"
    "<TableData>\n[Data]\n"
    "<PartialTable>\n[Device]\nSerial,1\nPages,2\n"
    "</Template>\n";

TEST(SqlTemplateLoading, SectionsOfAnEntry) {
  SqlTemplateList list = Parse(kFull);
  ASSERT_EQ(list.Count(), 1u);
  const SqlTemplate& e = *list.Entry(0);
  EXPECT_EQ(e.input_file, "log.csv");
  EXPECT_EQ(e.output_file, "sql\\log.sql");
  EXPECT_EQ(e.input_type, kInputMulti);  // the last line counts
  // A line with nothing before its comma makes no alias, which leaves two of the three lines.
  ASSERT_EQ(e.aliases.size(), 2u);
  EXPECT_EQ(*e.Alias("Printer Name"), "Device");
  EXPECT_EQ(*e.Alias("Plain"), "Plain");
  EXPECT_EQ(e.Alias("NoName"), nullptr);
  // Only the first "%s" of a line is replaced, and a blank line is kept as an empty string without
  // a line end.
  EXPECT_EQ(e.database_lines, (std::vector<std::string>{"-- tally and %s\n", ""}));
  EXPECT_EQ(e.table_lines, (std::vector<std::string>{"CREATE TABLE printlog (x);\n"}));
  EXPECT_EQ(e.record_header_lines, (std::vector<std::string>{"INSERT INTO printlog (\n"}));
  EXPECT_EQ(e.record_footer_lines, (std::vector<std::string>{");\n"}));
  // Five of the seven lines become fields: ",2" has no name, and the blank line is skipped without
  // ending the section. "Note,x" stays as the last field with type 0, since "x" is no number.
  ASSERT_EQ(e.fields.size(), 5u);
  EXPECT_EQ(e.fields[0].name, "Device");
  EXPECT_EQ(e.fields[0].type, 0);
  EXPECT_EQ(e.fields[1].type, 2);
  EXPECT_EQ(e.fields[2].type, 3);
  EXPECT_EQ(e.fields[3].name, "5");  // a line without a comma reads its type from the name
  EXPECT_EQ(e.fields[3].type, 5);
  EXPECT_EQ(e.fields[4].type, 0);
  EXPECT_EQ(e.multi_field_name, "Counter");
  EXPECT_EQ(e.device_type, kDeviceLocal);
  EXPECT_EQ(e.table_data_marker, "[Data]");
  EXPECT_EQ(e.partial, 1);
  EXPECT_EQ(e.partial_marker, "[Device]");
  // Lines after the partial marker go to a list of their own; the entry's main fields still count
  // five.
  ASSERT_EQ(e.partial_fields.size(), 2u);
  EXPECT_EQ(e.partial_fields[1].name, "Pages");
  EXPECT_EQ(e.partial_fields[1].type, 2);
}

TEST(SqlTemplateLoading, ClosingTagsChangeNothing) {
  const std::string with_closing =
      "<Template>\n<InFile>\nlog.csv\n</InFile>\n<FieldName>\nA\nB,2\n</FieldName>\n"
      "<TableName>\nt\n</TableName>\n<RecordsHeader>\nINSERT INTO %s (\n</RecordsHeader>\n</Template>\n";
  const std::string without =
      "<Template>\n<InFile>\nlog.csv\n<FieldName>\nA\nB,2\n"
      "<TableName>\nt\n<RecordsHeader>\nINSERT INTO %s (\n</Template>\n";
  // Both texts must give the same entry. A closing tag read as a value would show as a third field
  // or a second header line.
  for (const std::string& text : {with_closing, without}) {
    SqlTemplateList list = Parse(text);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Entry(0)->input_file, "log.csv");
    EXPECT_EQ(list.Entry(0)->fields.size(), 2u);
    EXPECT_EQ(list.Entry(0)->record_header_lines, (std::vector<std::string>{"INSERT INTO t (\n"}));
  }
}

TEST(SqlTemplateLoading, ALessThanSignEndsTheValuesAndStartsATagLine) {
  SqlTemplateList list = Parse(
      "<Template>\n<InFile>\nlog<OutFile>\nout.sql\n"
      "<FieldName>\nA\nB<MultiField>\nM\n</Template>\n");
  ASSERT_EQ(list.Count(), 1u);
  const SqlTemplate& e = *list.Entry(0);
  EXPECT_FALSE(e.input_file.has_value());  // the text before "<" is dropped
  EXPECT_EQ(e.output_file, "out.sql");
  // Only "A" is left: "B" shares its line with the next tag and is dropped like "log" above.
  ASSERT_EQ(e.fields.size(), 1u);
  EXPECT_EQ(e.multi_field_name, "M");
}

TEST(SqlTemplateLoading, NamesAreSubstitutedWithWhatWasGivenBefore) {
  // The header lines come before the table name, so their "%s" becomes nothing and two blanks
  // remain; the footer comes after it and gets "t". The database description takes the database
  // name, which is not given here, and not the table name.
  SqlTemplateList list = Parse(
      "<Template>\n<RecordsHeader>\nINSERT INTO %s (\n<TableName>\nt\n"
      "<RecordsFooter>\n); -- %s\n<DatabaseDescription>\nUSE %s;\n</Template>\n");
  const SqlTemplate& e = *list.Entry(0);
  EXPECT_EQ(e.record_header_lines[0], "INSERT INTO  (\n");
  EXPECT_EQ(e.record_footer_lines[0], "); -- t\n");
  EXPECT_EQ(e.database_lines[0], "USE ;\n");
}

TEST(SqlTemplateLoading, EntriesAreThoseEndedByTheirTag) {
  // Only "second.csv" survives: text outside an entry is ignored, the value after the inner
  // opening tag wins over "first.csv", the surplus end tag adds no entry, and the last entry has
  // no end tag.
  SqlTemplateList list = Parse(
      "<InFile>\noutside.csv\n"
      "<Template>\n<InFile>\nfirst.csv\n"
      "<Template>\n<InFile>\nsecond.csv\n</Template>\n"
      "</Template>\n"
      "<Template>\n<InFile>\nnever-ended.csv\n");
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Entry(0)->input_file, "second.csv");
  EXPECT_EQ(list.Entry(1), nullptr);
}

TEST(SqlTemplateLoading, TypesOfInputAndDevices) {
  struct Case {
    const char* input_type_lines;
    int32_t input_type;
    const char* device_line;
    int32_t device_type;
  };
  // The last type line wins, as "Multi" followed by "Single" shows. Case counts, so "single" gives
  // kInputNone, and "Local" is too short to match a device type.
  const Case cases[] = {
      {"Single\n", kInputSingle, "NetworkDeviceList\n", kDeviceNetworkList},
      {"Multi\nSingle\n", kInputSingle, "LocalDevices\n", kDeviceLocal},
      {"single\n", kInputNone, "Local\n", kDeviceNone},
  };
  for (const Case& c : cases) {
    SqlTemplateList list = Parse(std::string("<Template>\n<InfileType>\n") + c.input_type_lines +
                                 "<DeviceType>\n" + c.device_line + "</Template>\n");
    EXPECT_EQ(list.Entry(0)->input_type, c.input_type) << c.input_type_lines;
    EXPECT_EQ(list.Entry(0)->device_type, c.device_type) << c.device_line;
  }
}

TEST(SqlTemplateLoading, PartialTableWithoutAMarkerKeepsTheNextTag) {
  // A tag directly after the partial table is not taken as its marker but opens its own section;
  // the partial flag is set all the same.
  SqlTemplateList list = Parse("<Template>\n<PartialTable>\n<TableData>\n[Data]\n</Template>\n");
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Entry(0)->partial, 1);
  EXPECT_FALSE(list.Entry(0)->partial_marker.has_value());
  EXPECT_EQ(list.Entry(0)->table_data_marker, "[Data]");
}

TEST(SqlTemplateLoading, LongLines) {
  // A tag line of over 1023 characters is read in pieces: its last piece is the tag.
  std::string long_tag = std::string(1100, 'x') + "\n<Template>\n";
  // Of the 8200 value characters 8190 are kept; the other 10 are read as a further line, which the
  // input file section passes over.
  SqlTemplateList list = Parse(long_tag + "<InFile>\n" + std::string(8200, 'v') + "\n</Template>\n");
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Entry(0)->input_file->size(), 8190u);  // the rest is the next value line
}

TEST(SqlTemplateLoading, FieldIndexAndTheMultiFieldColumn) {
  SqlTemplateList list = Parse(
      "<Template>\n<FieldName>\nCounter\nCounter_Mono,2\nA\nA\n<MultiField>\nCounter\n</Template>\n");
  const SqlTemplate& e = *list.Entry(0);
  // Counter stands at index 0, but the multi-field name takes precedence over the position.
  EXPECT_EQ(e.FindFieldIndex("Counter"), kMultiFieldIndex);
  EXPECT_EQ(e.FindFieldIndex("Counter_Mono"), 1);
  // The name stands at 2 and at 3, and the first position is returned.
  EXPECT_EQ(e.FindFieldIndex("A"), 2);
  EXPECT_EQ(e.FindFieldIndex("a"), kNoField);
}

}  // namespace
}  // namespace sqlexport
