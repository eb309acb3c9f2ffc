// The statement generators on small logs, against the scripts they must write.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include "statement_writer.h"
#include "template_loader.h"

namespace sqlexport {
namespace {

// Feeds small logs held in memory to the two statement generators and compares the complete
// scripts, return values and messages. Convert parses a template, wires a reader, a script and a
// report together, and picks the generator. This template serves the plain one: it maps a heading
// to a column, has text, numeric and date fields, and names Counter as its multi-field. Expected
// scripts are put together from kHead and Statement, so a change in blank lines or commas shows up
// at once.
const char kPlainTemplate[] =
    "<Template>\n"
    "<DatabaseName>\ntally\n<DatabaseDescription>\n-- database %s\n"
    "<TableName>\nprintlog\n<TableDescription>\nCREATE TABLE %s (x);\n"
    "<FieldTable>\nPrinter,Device\n"
    "<FieldName>\nDevice\nPage_Count__Total,2\nPrinted,3\nNote\nCounter\nCounter_Mono,2\nCounter_Color,2\n"
    "<MultiField>\nCounter\n"
    "<RecordsHeader>\nINSERT INTO %s (\n<RecordsFooter>\n);\n"
    "<TableData>\n[Data]\n"
    "</Template>\n";

// Has two markers: lines under [Device] give the leading columns Serial, Model and Count, and
// lines under [Jobs] the records. It has no table description, so only blank lines follow "--
// begin" in the script.
const char kPartialTemplate[] =
    "<Template>\n"
    "<DatabaseDescription>\n-- begin\n"
    "<TableName>\njobs\n"
    "<FieldName>\nUser\nPages,2\n"
    "<RecordsHeader>\nINSERT INTO %s (\n<RecordsFooter>\n);\n"
    "<TableData>\n[Jobs]\n"
    "<PartialTable>\n[Device]\nSerial\nModel\nCount,2\n"
    "</Template>\n";

// What one conversion leaves behind: 0 or -1 as the result in these tests, the script, and the
// messages about lines that were changed or passed over.
struct Conversion {
  int result = 0;
  std::string script;
  std::string report;
};

Conversion Convert(const char* template_text, const std::string& log, bool partial, bool table_lines = true) {
  SqlTemplateList list;
  ParseSqlTemplates(template_text, &list);
  // An empty log may give a null stream, as a zero size is not accepted by every C library, hence
  // the null check before the fclose below.
  std::FILE* input = fmemopen(const_cast<char*>(log.data()), log.size(), "r");
  char* said = nullptr;
  size_t said_size = 0;
  std::FILE* messages = open_memstream(&said, &said_size);
  Conversion conversion;
  {
    // The report and the reader are given the two streams, so the inner block ends their lives
    // before the streams are closed.
    ConversionReport report(messages, "log.csv");
    DataLineReader reader(input, &report);
    ScriptText script;
    conversion.result = partial ? WritePartialInsertStatements(&reader, &script, list, 0, table_lines, &report)
                                : WriteInsertStatements(&reader, &script, list, 0, table_lines, &report);
    conversion.script = script.text();
  }
  // open_memstream sets the buffer pointer and size only on a flush or close, so said must not be
  // read before this call. The buffer then belongs to the caller, who frees it.
  std::fclose(messages);
  conversion.report.assign(said, said_size);
  free(said);
  if (input != nullptr) std::fclose(input);
  return conversion;
}

const std::string kHead = "-- database tally\n\nCREATE TABLE printlog (x);\n\n";

// The caller writes the commas and line ends of both lists, so the tests also fix that the last
// item has no comma.
std::string Statement(const std::string& columns, const std::string& values) {
  return "INSERT INTO printlog (\n" + columns + ")\n VALUES (\n" + values + ");\n\n";
}

TEST(PlainGenerator, TitleLineHeaderAndValues) {
  Conversion c = Convert(kPlainTemplate,
                         "Printer log\r\n"
                         "Printer,Page Count (Total),Printed,Note,Unknown\r\n"
                         "P1,120,2024/01/31,it's fine,zzz\r\n"
                         "\r\n"
                         "P2,,2024/02/01\r\n"
                         "P3,12 pages,,\"a,b\"",
                         false);
  EXPECT_EQ(c.result, 0);
  // The title line leaves the blank line in front of the head. P2 has an empty page count, whose
  // column is left out, and ends before Note, which is left out too. P3 has an empty date, which
  // is written as empty quotes.
  EXPECT_EQ(c.script,
            "\n" + kHead +
                Statement("Device,\nPage_Count__Total,\nPrinted,\nNote\n",
                          "'P1',\n120,\n'2024-01-31',\n'it''s fine'\n") +
                Statement("Device,\nPrinted\n", "'P2',\n'2024-02-01'\n") +
                Statement("Device,\nPage_Count__Total,\nPrinted,\nNote\n",
                          "'P3',\n'12 pages',\n'',\n'a,b'\n"));
  EXPECT_EQ(c.report, "");
}

TEST(PlainGenerator, TableLinesLeftOutOnRequest) {
  Conversion c = Convert(kPlainTemplate, "Printer,Other\nP1,x\n", false, false);
  // Only the CREATE TABLE part goes; the database line stays in front of the statements.
  EXPECT_EQ(c.script, "-- database tally\n\n" + Statement("Device\n", "'P1'\n"));
}

TEST(PlainGenerator, MultiFieldPairs) {
  // Counter is a field and the multi-field name: its column and every field after it are
  // pairs of a name (after "Counter_") and a value.
  Conversion c = Convert(kPlainTemplate, "Printer,Counter\nP1,Mono,12,Other,5,Color,7\nP2,Mono\n", false);
  EXPECT_EQ(c.result, 0);
  // For P1, Mono gives Counter_Mono with 12 and Color gives Counter_Color with 7, while Other is
  // dropped because the template has no Counter_Other. For P2 the name Mono has no value after it,
  // so no pair is written.
  EXPECT_EQ(c.script, kHead +
                          Statement("Device,\nCounter_Mono,\nCounter_Color\n", "'P1',\n12,\n7\n") +
                          Statement("Device\n", "'P2'\n"));
}

TEST(PlainGenerator, NothingToConvert) {
  EXPECT_EQ(Convert(kPlainTemplate, "Printer,Note\n", false).result, -1);  // only a header
  EXPECT_EQ(Convert(kPlainTemplate, "", false).result, -1);
  SqlTemplateList empty;
  ScriptText script;
  ConversionReport report(nullptr, "x");
  DataLineReader reader(nullptr, &report);
  // An empty template list has no entry 0, and that too must end in -1, here even with a null
  // stream and a null message file.
  EXPECT_EQ(WriteInsertStatements(&reader, &script, empty, 0, true, &report), -1);
}

TEST(PlainGenerator, BadLinesAreReportedAndTheRestConverted) {
  const std::string big(2000, 'x');
  Conversion c = Convert(kPlainTemplate,
                         "Printer,Note,Page Count (Total)\n"
                         "P1," + big + ",5\n" +
                         "P2," + std::string(8200, 'y') + ",6\n" +
                         ",,\n" + std::string("P4,a\0b\rc,7", 10),
                         false);
  EXPECT_EQ(c.result, 0);
  // P1 is cut but keeps its page count, and the line of over 8191 characters is passed over whole.
  // The line of two commas is still a record, because its empty text fields count as values. In P4
  // the zero byte and the carriage return vanish.
  EXPECT_EQ(c.script, kHead +
                          Statement("Device,\nNote,\nPage_Count__Total\n", "'P1',\n'" + big.substr(0, 1023) + "',\n5\n") +
                          Statement("Device,\nNote\n", "'',\n''\n") +
                          Statement("Device,\nNote,\nPage_Count__Total\n", "'P4',\n'abc',\n7\n"));
  EXPECT_EQ(c.report,
            "dbexport: log.csv line 2: a field longer than 1023 characters is cut to its first 1023\n"
            "dbexport: log.csv line 3: the line is longer than 8191 characters and is not converted\n");
}

TEST(PlainGenerator, RecordWithoutAnyValueIsNotAStatement) {
  Conversion c = Convert(kPlainTemplate, "Page Count (Total),Other\n,x\n3,y\n", false);
  // In the line ",x" the only known column is numeric and empty, so nothing would be left to
  // insert. It is reported, and the next record is converted as usual.
  EXPECT_EQ(c.script, kHead + Statement("Page_Count__Total\n", "3\n"));
  EXPECT_EQ(c.report, "dbexport: log.csv line 2: the record has no value to write and is not converted\n");
}

TEST(PartialGenerator, TwoBlocksEachWithItsOwnValues) {
  Conversion c = Convert(kPartialTemplate,
                         "[Device]\n"
                         "S-1,\"Model A\",10\n"
                         "\n"
                         "[Jobs]\n"
                         "User,Pages\n"
                         "ann,3\n"
                         "bob,\n"
                         "[Device]\n"
                         "S-2\n"
                         "[Jobs]\n"
                         "User,Pages,Ignored\n"
                         "cy,9,x\n",
                         true);
  EXPECT_EQ(c.result, 0);
  // The device values are kept for each record until the next [Device] block replaces them: S-1
  // serves both ann and bob, S-2 only cy. Nothing of S-1 may leak into the last statement, so its
  // absent Model is written as empty quotes and its numeric Count is left out.
  EXPECT_EQ(c.script,
            "-- begin\n\n\n"
            "INSERT INTO jobs (\nSerial,\nModel,\nCount,\nUser,\nPages\n)\n VALUES (\n'S-1',\n'Model A',\n10,\n'ann',\n3\n);\n\n"
            "INSERT INTO jobs (\nSerial,\nModel,\nCount,\nUser\n)\n VALUES (\n'S-1',\n'Model A',\n10,\n'bob'\n);\n\n"
            "INSERT INTO jobs (\nSerial,\nModel,\nUser,\nPages\n)\n VALUES (\n'S-2',\n'',\n'cy',\n9\n);\n\n");
}

TEST(PartialGenerator, WithoutMarkerOrStatementsNothingIsWritten) {
  EXPECT_EQ(Convert(kPlainTemplate, "[Device]\nx\n", true).result, -1);  // no partial marker
  EXPECT_EQ(Convert(kPartialTemplate, "no marker at all\n", true).result, -1);
  // Both markers are there, but [Jobs] holds only its header line, so no statement results and the
  // return value is -1.
  EXPECT_EQ(Convert(kPartialTemplate, "[Device]\nS\n[Jobs]\nUser,Pages\n", true).result, -1);
}

}  // namespace
}  // namespace sqlexport
