// The tally log records: PC and printer groups, the value-line rules, error texts by engine
// kind, dates, agent columns, key columns, and the definition file's fields.
#include <gtest/gtest.h>

#include <cstdio>

#include "tally_fixture.h"
#include "tally_merge.h"
#include "testsupport/case_names.h"

namespace tally_test {
namespace {

using namespace tally;
using testsupport::PrintTo;

// Drives the record builder with report lines held in memory and compares the finished records as
// whole strings, so no server or simulated agent runs. Columns puts the PC columns before the
// printer columns, and the expected fields stand in that order. Build feeds the lines one at a
// time and then finishes the builder, because no later group line closes the last group. The
// fixture supplies an error-text table and an agent list that starts empty for each test. The date
// parser and the CSV field reader are called directly, without a builder.
std::vector<TallyColumn> Columns(const std::vector<std::string>& pc, const std::vector<std::string>& printer) {
  std::vector<TallyColumn> columns;
  for (const std::string& n : pc) columns.push_back({true, n, ""});
  for (const std::string& n : printer) columns.push_back({false, n, ""});
  return columns;
}

std::string Build(TallyRecordBuilder* builder, const std::vector<std::string>& lines) {
  std::string records;
  for (const std::string& line : lines) builder->TakeLine(line + "\n", &records);
  builder->Finish(&records);
  return records;
}

class TallyRecordTest : public TallyTest {
 protected:
  // The base runs first, as it checks the installation that the table is written into. The table
  // must be there before a test feeds its builder a code. Its second row covers a range, so code
  // 41 finds the cover texts.
  void SetUp() override {
    TallyTest::SetUp();
    // The error-text table of this installation: code column, then columns 1 to 3.
    WriteAll(install_.folder() + "err2str.csv",
             "Code,Ink,Laser,Other\n30,ink jam,laser jam,vando jam\n40-49,ink cover,laser cover,vando cover\n");
  }
  AgentList agents_;
};

// PC-A's name is repeated for both of its printers, while PC-B, which has no printer, still gets
// one record with empty printer fields.
TEST_F(TallyRecordTest, EachPrinterGetsARecordWithItsPcValues) {
  TallyRecordBuilder builder(Columns({"NAME", "DATE"}, {"DEVICE_TYPE", "SERIAL_NUMBER"}), &agents_);
  const std::string records = Build(&builder, {"<Client PC>", "NAME,\"PC-A\"", "<Printer>",
                                               "DEVICE_TYPE,\"Quenmar QP-1\"", "SERIAL_NUMBER,\"S1\"",
                                               "<Printer>", "DEVICE_TYPE,\"Quenmar QP-2\"", "<Client PC>",
                                               "NAME,\"PC-B\"", "<Client PC>", "NAME,\"PC-C\"", "<Printer>",
                                               "SERIAL_NUMBER,\"S9\""});
  EXPECT_EQ(records,
            "\"PC-A\",\"\",\"Quenmar QP-1\",\"S1\"\n"
            "\"PC-A\",\"\",\"Quenmar QP-2\",\"\"\n"
            "\"PC-B\",\"\",\"\",\"\"\n"
            "\"PC-C\",\"\",\"\",\"S9\"\n");
  // Key columns count from 1 over PC and printer columns together: NAME is 1, DEVICE_TYPE 3 and
  // SERIAL_NUMBER 4. DATE, column 2, is no key.
  EXPECT_EQ(builder.KeyColumns(), (std::vector<int>{1, 3, 4}));
}

// The first NAME stays, but a code replaces the earlier status "Sleep". A code is turned into text
// when its line is read: 30 comes before the ENGINETYPE line and gives the laser text, 41 comes
// after it and gives the third column's. Inner quotes become apostrophes, which keeps the record's
// own quoting intact.
TEST_F(TallyRecordTest, ValueLineRules) {
  TallyRecordBuilder builder(
      Columns({"NAME", "DATE"}, {"ROM_VERSION", "STATUS1", "STATUS2", "IEEE1284_ID", "PRINT_PAGES A4",
                                 "PRINT_PAGES LETTER", "PORTNAME", "JAM_TRAY1", "COMMENT"}),
      &agents_);
  const std::string records = Build(
      &builder, {"<Client PC>", "NAME,\"PC-A\"", "NAME,\"PC-ignored\"", "DATE,\"2018/11/6 7:17:15\"",
                 "<Printer>", "ROM_VERSION,\"VERSION=1.05\"", "STATUS1,\"Sleep\"", "STATUS1,\"CODE=30\"",
                 "ENGINETYPE,\"VANDO-2\"", "STATUS2,\"CODE=41\"", "IEEE1284_ID,\"MFG:Quenmar\",\"CMD:PCL\"",
                 "PRINT_PAGES,\"A4=12\",\"LETTER=5\"", "PORTNAME,\"\"USB001\"\"", "JAM_TRAY1,2,,",
                 "COMMENT,\"say \"hi\"\"", "<unknown>", "nocomma", ",\"x\"",
                 // A label "date" is an ordinary value.
                 "<Client PC>", "NAME,\"PC-B\"", "date,\"2018/11/6 7:17:15\""});
  const std::string date = TimeText24(ParseReportDate("2018/11/6 7:17:15"));
  ASSERT_EQ(date.size(), 24u);
  // PC-B's lower-case "date" still fills the DATE column, but its text is not converted.
  EXPECT_EQ(records, "\"PC-A\",\"" + date + "\",\"1.05\",\"laser jam\",\"vando cover\","
                     "\"MFG:Quenmar CMD:PCL\",\"12\",\"5\",\"USB001\",\"2\",\"say 'hi'\"\n"
                     "\"PC-B\",\"2018/11/6 7:17:15\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n");
  EXPECT_EQ(builder.engine_kind(), 3);
}

TEST_F(TallyRecordTest, EngineKindFollowsTheLastEngineTypeAcrossPcs) {
  TallyRecordBuilder builder(Columns({"NAME"}, {"STATUS1"}), &agents_);
  const std::string records =
      Build(&builder, {"<Client PC>", "NAME,\"A\"", "ENGINETYPE,\"INK\"", "<Printer>", "STATUS1,\"CODE=30\"",
                       "<Client PC>", "NAME,\"B\"", "ENGINETYPE,\"LASER\"", "<Printer>", "STATUS1,\"CODE=99\"",
                       "STATUS1,\"CODE=30\""});
  // INK from PC A still holds for PC B, and "LASER" does not change it. Code 99 has no row in the
  // table and does not keep the later code 30 from filling the field.
  EXPECT_EQ(records, "\"A\",\"ink jam\"\n\"B\",\"ink jam\"\n");
}

TEST_F(TallyRecordTest, AgentColumnsComeFromTheListByPcName) {
  AgentEntry agent;
  agent.pc_name = "pc-a";
  agent.address = "127.0.0.5";
  agent.location = "Room 5";
  agent.mac = "00:11:22:33:44:55";
  agents_.push_back(agent);
  TallyRecordBuilder builder(Columns({"NAME", "IP_ADDRESS", "LOCATION", "CONTACT", "MAC_ADDRESS"}, {"SERIAL_NUMBER"}),
                             &agents_);
  const std::string records = Build(&builder, {"<Client PC>", "NAME,\"PC-A\"", "IP_ADDRESS,\"127.1.1.1\"",
                                               "<Printer>", "SERIAL_NUMBER,\"S1\"", "<Client PC>", "NAME,\"PC-B\""});
  EXPECT_EQ(records,
            "\"PC-A\",\"127.0.0.5\",\"Room 5\",\"\",\"00:11:22:33:44:55\",\"S1\"\n"
            "\"PC-B\",\"\",\"\",\"\",\"\",\"\"\n");
}

// A value and an agent's text are kept up to their full 255 characters and cut beyond.
TEST_F(TallyRecordTest, ValuesAreKeptToTheirFullLengthAndCutBeyond) {
  for (const size_t length : {kMaxTallyValue, kMaxTallyValue + 1}) {
    AgentEntry agent;
    agent.pc_name = "PC-A";
    agent.location = std::string(length, 'r');
    AgentList agents = {agent};
    TallyRecordBuilder builder(Columns({"NAME", "LOCATION"}, {"COMMENT"}), &agents);
    const std::string records =
        Build(&builder, {"<Client PC>", "NAME,\"PC-A\"", "<Printer>", "COMMENT,\"" + std::string(length, 'v') + "\""});
    // Both lengths expect the same record, so at one character over the limit each text loses just
    // its last character.
    EXPECT_EQ(records, "\"PC-A\",\"" + std::string(kMaxTallyValue, 'r') + "\",\"" + std::string(kMaxTallyValue, 'v') +
                           "\"\n")
        << length;
  }
}

struct DateCase {
  const char* name;
  const char* text;
  bool parses;
};

class ReportDateTest : public ::testing::TestWithParam<DateCase> {};

// Only success or failure is checked here, with time_t(-1) as the failure value; the parsed time
// itself is not compared.
TEST_P(ReportDateTest, Form) { EXPECT_EQ(ParseReportDate(GetParam().text) != time_t(-1), GetParam().parses); }

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReportDateTest,
    ::testing::Values(DateCase{"ShortParts", "2018/11/6 7:17:15", true},
                      DateCase{"EndsAtQuote", "2018/01/06 07:17:15\"", true},
                      DateCase{"EndsAtLineFeed", "2018/1/6 7:7:5\n", true},
                      DateCase{"TwoDigitYear", "18/11/6 7:17:15", false},
                      DateCase{"MissingSeconds", "2018/11/6 7:17", false},
                      DateCase{"TrailingText", "2018/11/6 7:17:15 UTC", false},
                      DateCase{"IsoForm", "2018-11-06 07:17:15", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is the field's length when a comma ended it, and -1 when the line or the file ended.
TEST(CsvFieldTest, QuotedPartsAreLiteralAndTheLineEndIsReported) {
  FILE* file = std::tmpfile();
  const std::string text = "\"NAME\",IP_ADDRESS,\"A,B\",\"x\"\"y\",LAST\nNEXT";
  std::fwrite(text.data(), 1, text.size(), file);
  // A stream must be repositioned between writing and reading; this also starts the reads at the
  // first field.
  std::rewind(file);
  std::string field;
  EXPECT_EQ(ReadCsvField(file, &field, 255), 4);
  EXPECT_EQ(field, "NAME");
  EXPECT_EQ(ReadCsvField(file, &field, 255), 10);
  EXPECT_EQ(ReadCsvField(file, &field, 255), 3);
  EXPECT_EQ(field, "A,B");
  EXPECT_EQ(ReadCsvField(file, &field, 255), 2);
  // A doubled quote closes one quoted part and opens the next, so no quote character reaches the
  // field.
  EXPECT_EQ(field, "xy");
  // With a limit of 2, "LAST" is cut to "LA", but the rest of it is still consumed; the next read
  // therefore starts at "NEXT".
  EXPECT_EQ(ReadCsvField(file, &field, 2), -1);
  EXPECT_EQ(field, "LA");
  EXPECT_EQ(ReadCsvField(file, &field, 255), -1);
  EXPECT_EQ(field, "NEXT");
  std::fclose(file);
}

}  // namespace
}  // namespace tally_test
