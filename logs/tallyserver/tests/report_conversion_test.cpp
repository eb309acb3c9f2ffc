// Agent reports into column lines: the device data sections with their item formats and
// tables, old- and new-style reports, and one report per call from a worker's file.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "device_sections.h"
#include "report_conversion.h"
#include "testsupport/case_names.h"

namespace tally_test {
namespace {

using namespace tally;
using testsupport::PrintTo;

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct SectionCase {
  const char* name;
  const char* line;      // one line of a new-style report
  const char* expected;  // the column lines written
};

class DeviceDataLineTest : public ::testing::TestWithParam<SectionCase> {};

// True means that the label was recognised, not that a column was written: a section with no
// usable item returns true and leaves the output empty.
TEST_P(DeviceDataLineTest, DecodesTheSection) {
  ServerTrace trace;
  std::string out;
  EXPECT_TRUE(ConvertDeviceDataLine(GetParam().line, &out, &trace, nullptr));
  EXPECT_EQ(out, GetParam().expected);
}

// Tokens are joined before decoding: "0001040000138" and "8FF" give id 00, sub id 01, length 04,
// data 00001388 = 5000, then the end mark FF. An item with sub id 02 is passed over together with
// its data, so the next one is still found. Coverage has no sub id: 00, 02, 052A = 1322, written
// as 13.22. Toner life is scaled the same way, drum counts are not, and the lower-case "7e" item
// gives no column. After a refused item of known length, such as 01 05 with five bytes, decoding
// goes on with the next.
INSTANTIATE_TEST_SUITE_P(
    Sections, DeviceDataLineTest,
    ::testing::Values(
        SectionCase{"CounterWithSubId", "QMINFOCOUNTER,\"0001040000138\",\"8FF\"\n", "TOTAL_PAGE_COUNT,\"5000\"\n"},
        SectionCase{"OtherSubIdIsSkippedWhole", "QMINFOCOUNTER,\"00020400001388010102000AFF\"",
                    "MONO_PAGE_COUNT,\"10\"\n"},
        SectionCase{"CoverageIsScaled", "QMINFOCOVERAGE,\"0002052A\",\"FF\"", "BK_COVERAGE,\"13.220000\"\n"},
        SectionCase{"TonerLifeScaledDrumCountNot", "QMINFOMAINTENANCE,\"6F0102FFFF\",\"7E01020064\",\"7e01020001FF\"",
                    "BK_TONER_INK_REMAINING_LIFE,\"655.350000\"\nDRUM_COUNT_BK,\"100\"\n"},
        SectionCase{"SignedValue", "QMINFONEXTCARE,\"820104FFFFFFFFFF\"", "DRUM_UNIT_REMAINING_LIFE,\"-1\"\n"},
        SectionCase{"JamTheLastTokenIsNotUsed", "QMINFOJAMCOUNT,\"A10105\",\"010102\",\"02\"",
                    "JAM_TOTAL,\"5\"\nJAM_TRAY1,\"2\"\n"},
        SectionCase{"ReplaceCounts", "QMINFOREPLACECOUNT,\"A00102\",\"870101\",\"x\"",
                    "BK_TONER_INK_REPLACE_COUNT,\"2\"\nWASTE_TONER_BOX_WASTE_TANK_REPLACE_COUNT,\"1\"\n"},
        SectionCase{"PaperSizesInItemOrder", "QMPRINTPAGES,\"898\",\"120\",\"26\",\"3\",\"25\",\"7\",\"end\"",
                    "PRINT_PAGE_COUNT_A4_LETTER,\"120\"\nPRINT_PAGE_COUNT_A5_A5L,\"7\"\n"},
        SectionCase{"FunctionAndScanCounts", "QMPRINTPAGESFUNCCOUNT,\"5\",\"9\",\"96\",\"1\",\"end\"",
                    "TOTAL_PAGES_PRINTED_COLOR_PC_PRINT,\"9\"\nTOTAL_PAGES_PRINTED_COLOR_2-SIDED_OTHER_PRINT,\"1\"\n"},
        SectionCase{"PairedErrorHistoryEndsAtEmptyZero",
                    "ERRORHISTORYUSER,\"Paper Jam\",\"12\",\"Toner Low\",\"30\",\"\",\"0\",\"Later\",\"5\",\"end\"",
                    "ERROR_HISTORY1,\"Paper Jam\"\nERROR_HISTORY1_PAGECOUNT,\"12\"\n"
                    "ERROR_HISTORY2,\"Toner Low\"\nERROR_HISTORY2_PAGECOUNT,\"30\"\n"},
        SectionCase{"UnpairedErrorHistory", "ERRORHISTORYUSER,\"Jam\",\"Cover open\",\"Low\",\"x\",\"end\"",
                    "ERROR_HISTORY1,\"Jam\"\nERROR_HISTORY2,\"Cover open\"\n"
                    "ERROR_HISTORY3,\"Low\"\nERROR_HISTORY4,\"x\"\n"},
        SectionCase{"ModelSerialVersion", "MODEL,\"QP-2040dn\"", "DEVICE_TYPE,\"Quenmar QP-2040dn\"\n"},
        SectionCase{"MainVersion", "MAINVERSION,\"1.05\"", "ROM_VERSION,\"VERSION=1.05\"\n"},
        SectionCase{"CodesByPosition", "CODE,\"30\",\"\",\"41\"", "STATUS1,\"CODE=30\"\nSTATUS3,\"CODE=41\"\n"},
        // Items that run past their section, or whose data is no number, are refused: nothing
        // is read beyond the text.
        SectionCase{"ItemRunsPastTheText", "QMINFOCOUNTER,\"00010400001388\",\"010108000\"",
                    "TOTAL_PAGE_COUNT,\"5000\"\n"},
        SectionCase{"LengthBeyondFourBytes", "QMINFOJAMCOUNT,\"010500000000070201FF\",\"x\"", "JAM_TRAY2,\"255\"\n"},
        SectionCase{"NonHexData", "QMINFOJAMCOUNT,\"0101ZZ020103\",\"x\"", "JAM_TRAY2,\"3\"\n"},
        SectionCase{"HeadCutShort", "QMINFONEXTCARE,\"8201\"", ""},
        SectionCase{"EmptySection", "QMINFOCOVERAGE,\"\"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every item id of every section, one item each, gives the log column that the reports read
// it from; the columns are written in the order of the items.
struct SectionTable {
  // Serves as the label of the built line and as the test's name, so one section can have one
  // table.
  const char* label;
  // How the items are laid out: hex with or without a sub id, hex whose last token is not data, or
  // quoted id and value pairs.
  enum Format { kHexWithSubId, kHex, kHexBeforeLastToken, kPairs } format;
  // A vector of pairs and not a map, because the order of the items is part of what is tested.
  std::vector<std::pair<const char*, const char*>> columns;   // {item id, column}
};

// GoogleTest finds this overload through the argument's namespace and prints the label for a
// failed case instead of the object's bytes.
void PrintTo(const SectionTable& table, std::ostream* out) { *out << table.label; }

// Builds one line that holds each item of the table once, with the value 7. Page id 25 becomes
// "25","7"; counter id 00 becomes 00 01 01 07 (id, sub id, length, data); coverage id 00 becomes
// 00 01 07.
std::string SectionLine(const SectionTable& t) {
  std::string line = std::string(t.label) + ",";
  if (t.format == SectionTable::kPairs) {
    for (const auto& column : t.columns) line += "\"" + std::string(column.first) + "\",\"7\",";
    // The loop leaves a comma behind, and "end" fills the last token, which belongs to no pair.
    return line + "\"end\"\n";
  }
  line += "\"";
  for (const auto& column : t.columns)
    line += std::string(column.first) + (t.format == SectionTable::kHexWithSubId ? "01" : "") + "0107";
  line += "FF\"";
  // These sections do not use their last token. Without the added "x" the hex data would itself be
  // last and no column would come out.
  return line + (t.format == SectionTable::kHexBeforeLastToken ? ",\"x\"\n" : "\n");
}

class SectionTableTest : public ::testing::TestWithParam<SectionTable> {};

// The values are left to the cases above; here the column names alone are compared.
TEST_P(SectionTableTest, EveryItemIdGivesItsColumn) {
  const SectionTable& t = GetParam();
  ServerTrace trace;
  std::string out;
  ASSERT_TRUE(ConvertDeviceDataLine(SectionLine(t), &out, &trace, nullptr)) << SectionLine(t);
  std::vector<std::string> written, expected;
  std::istringstream lines(out);
  // The name is what stands before the first comma, which works because no column name contains
  // one.
  for (std::string line; std::getline(lines, line);) written.push_back(line.substr(0, line.find(',')));
  for (const auto& column : t.columns) expected.push_back(column.second);
  // Comparing the lists in order catches a missing, a doubled and a misplaced column alike.
  EXPECT_EQ(written, expected) << SectionLine(t);
}

// An id has a meaning only within its section: 73 is a drum count in QMINFOMAINTENANCE, the
// fuser's remaining life in QMINFONEXTCARE and its replace count in QMINFOREPLACECOUNT. The column
// names are matched to the letter, including differences such as PAPER_FEEDING_KIT_1 for the
// remaining life against PAPER_FEEDING_KIT1 for the replace count.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionTableTest,
    ::testing::Values(
        SectionTable{"QMINFOCOUNTER", SectionTable::kHexWithSubId,
                     {{"00", "TOTAL_PAGE_COUNT"}, {"01", "MONO_PAGE_COUNT"}, {"02", "COLOR_PAGE_COUNT"},
                      {"06", "TOTAL_2-SIDED_PRINT_COUNT"}, {"12", "IMAGECOUNT_BLACK"}, {"19", "IMAGECOUNT_CYAN"},
                      {"14", "IMAGECOUNT_MAGENTA"}, {"15", "IMAGECOUNT_YELLOW"}, {"16", "IMAGECOUNT_TOTAL"},
                      {"21", "IMAGECOUNT_OFTHISDRUM"}, {"60", "TOTAL_PRINT_LENGTH"}, {"D0", "TOTAL_CUT_COUNT"},
                      {"D1", "TOTAL_HALF_CUT_COUNT"}, {"D2", "TOTAL_FULL_CUT_COUNT"}}},
        SectionTable{"QMINFOMAINTENANCE", SectionTable::kHexWithSubId,
                     {{"11", "DRUM_COUNT"}, {"7E", "DRUM_COUNT_BK"}, {"73", "DRUM_COUNT_C"}, {"74", "DRUM_COUNT_M"},
                      {"75", "DRUM_COUNT_Y"}, {"6F", "BK_TONER_INK_REMAINING_LIFE"},
                      {"70", "C_TONER_INK_REMAINING_LIFE"}, {"71", "M_TONER_INK_REMAINING_LIFE"},
                      {"72", "Y_TONER_INK_REMAINING_LIFE"}}},
        SectionTable{"QMINFOMAINTENANCE2", SectionTable::kHexWithSubId,
                     {{"11", "DRUM_COUNT"}, {"72", "Y_TONER_INK_REMAINING_LIFE"}}},
        SectionTable{"QMINFONEXTCARE", SectionTable::kHexWithSubId,
                     {{"82", "DRUM_UNIT_REMAINING_LIFE"}, {"A4", "DRUM_UNIT_C_REMAINING_LIFE"},
                      {"A5", "DRUM_UNIT_M_REMAINING_LIFE"}, {"A6", "DRUM_UNIT_Y_REMAINING_LIFE"},
                      {"A7", "DRUM_UNIT_BK_REMAINING_LIFE"}, {"88", "BELT_UNIT_REMAINING_LIFE"},
                      {"89", "LASER_UNIT_REMAINING_LIFE"}, {"C1", "PICKUP_ROLLER_REMAINING_LIFE"},
                      {"C2", "SEPARATION_PAD_REMAINING_LIFE"}, {"C3", "REVERSE_ROLLER_REMAINING_LIFE"},
                      {"73", "FUSER_UNIT_REMAINING_LIFE"}, {"77", "PAPER_FEEDING_KIT_1_REMAINING_LIFE"},
                      {"78", "PAPER_FEEDING_KIT_2_REMAINING_LIFE"}, {"79", "PAPER_FEEDING_KIT_3_REMAINING_LIFE"},
                      {"84", "PAPER_FEEDING_KIT_4_REMAINING_LIFE"}, {"90", "PAPER_FEEDING_KIT_5_REMAINING_LIFE"},
                      {"86", "PAPER_FEEDING_KIT_MP_REMAINING_LIFE"}}},
        SectionTable{"QMINFOCOVERAGE", SectionTable::kHex,
                     {{"00", "BK_COVERAGE"}, {"01", "C_COVERAGE"}, {"02", "M_COVERAGE"}, {"03", "Y_COVERAGE"}}},
        SectionTable{"QMINFOJAMCOUNT", SectionTable::kHexBeforeLastToken,
                     {{"00", "JAM_MP_MANUAL"}, {"01", "JAM_TRAY1"}, {"02", "JAM_TRAY2"}, {"03", "JAM_TRAY3"},
                      {"04", "JAM_TRAY4"}, {"05", "JAM_TRAY5"}, {"21", "JAM_INSIDE"}, {"22", "JAM_REAR"},
                      {"23", "JAM_2-SIDED"}, {"24", "JAM_MAILBOX_JAM_OP_OUTPUT_TRAY"}, {"25", "JAM_ADF_1-SIDED"},
                      {"26", "JAM_ADF_2-SIDED"}, {"30", "JAM_MX_REAR_COVER"}, {"31", "JAM_MX1"}, {"32", "JAM_MX2"},
                      {"33", "JAM_MX3"}, {"34", "JAM_MX4"}, {"A1", "JAM_TOTAL"}}},
        SectionTable{"QMINFOREPLACECOUNT", SectionTable::kHexBeforeLastToken,
                     {{"A0", "BK_TONER_INK_REPLACE_COUNT"}, {"A1", "C_TONER_INK_REPLACE_COUNT"},
                      {"A2", "M_TONER_INK_REPLACE_COUNT"}, {"A3", "Y_TONER_INK_REPLACE_COUNT"},
                      {"82", "DRUM_UNIT_REPLACE_COUNT"}, {"A7", "DRUM_UNIT_BK_REPLACE_COUNT"},
                      {"A4", "DRUM_UNIT_C_REPLACE_COUNT"}, {"A5", "DRUM_UNIT_M_REPLACE_COUNT"},
                      {"A6", "DRUM_UNIT_Y_REPLACE_COUNT"}, {"77", "PAPER_FEEDING_KIT1_REPLACE_COUNT"},
                      {"78", "PAPER_FEEDING_KIT2_REPLACE_COUNT"}, {"79", "PAPER_FEEDING_KIT3_REPLACE_COUNT"},
                      {"84", "PAPER_FEEDING_KIT4_REPLACE_COUNT"}, {"90", "PAPER_FEEDING_KIT5_REPLACE_COUNT"},
                      {"86", "PAPER_FEEDING_KIT_MP_REPLACE_COUNT"}, {"73", "FUSER_UNIT_REPLACE_COUNT"},
                      {"87", "WASTE_TONER_BOX_WASTE_TANK_REPLACE_COUNT"}, {"88", "BELT_UNIT_REPLACE_COUNT"},
                      {"89", "LASER_UNIT_REPLACE_COUNT"}}},
        SectionTable{"QMPRINTPAGES", SectionTable::kPairs,
                     {{"25", "PRINT_PAGE_COUNT_A5_A5L"}, {"898", "PRINT_PAGE_COUNT_A4_LETTER"},
                      {"899", "PRINT_PAGE_COUNT_B5_EXE"}, {"909", "PRINT_PAGE_COUNT_LEGAL_FOLIO"},
                      {"900", "PRINT_PAGE_COUNT_ENVELOPES"}, {"999", "PRINT_PAGE_COUNT_OTHERS"},
                      {"700", "PRINT_PAGE_COUNT_A3_LEDGER_MONO"}, {"701", "PRINT_PAGE_COUNT_A3_LEDGER_COLOR"},
                      {"702", "PRINT_PAGE_COUNT_OTHER_SIZE_MONO"}, {"703", "PRINT_PAGE_COUNT_OTHER_SIZE_COLOR"}}},
        SectionTable{"QMPRINTPAGESFUNCCOUNT", SectionTable::kPairs,
                     {{"1", "TOTAL_PAGES_PRINTED_PC_PRINT"}, {"2", "TOTAL_PAGES_PRINTED_FAX"},
                      {"3", "TOTAL_PAGES_PRINTED_COPY"}, {"4", "TOTAL_PAGES_PRINTED_COLOR_COPY"},
                      {"5", "TOTAL_PAGES_PRINTED_COLOR_PC_PRINT"}, {"6", "TOTAL_PAGES_PRINTED_COLOR_FAX"},
                      {"7", "TOTAL_PAGES_PRINTED_MONO_PC_PRINT"}, {"8", "TOTAL_PAGES_PRINTED_MONO_FAX"},
                      {"9", "TOTAL_PAGES_PRINTED_MONO_COPY"}, {"11", "TOTAL_PAGES_PRINTED_2-SIDED_PC_PRINT"},
                      {"12", "TOTAL_PAGES_PRINTED_2-SIDED_COPY"}, {"13", "TOTAL_PAGES_PRINTED_2-SIDED_FAX"},
                      {"14", "TOTAL_PAGES_PRINTED_MONO_2-SIDED_PC_PRINT"},
                      {"15", "TOTAL_PAGES_PRINTED_COLOR_2-SIDED_PC_PRINT"},
                      {"16", "TOTAL_PAGES_PRINTED_MONO_2-SIDED_COPY"}, {"17", "TOTAL_PAGES_PRINTED_COLOR_2-SIDED_COPY"},
                      {"91", "TOTAL_PAGES_PRINTED_OTHER_PRINT"}, {"92", "TOTAL_PAGES_PRINTED_MONO_OTHER_PRINT"},
                      {"93", "TOTAL_PAGES_PRINTED_COLOR_OTHER_PRINT"}, {"94", "TOTAL_PAGES_PRINTED_2-SIDED_OTHER_PRINT"},
                      {"95", "TOTAL_PAGES_PRINTED_MONO_2-SIDED_OTHER_PRINT"},
                      {"96", "TOTAL_PAGES_PRINTED_COLOR_2-SIDED_OTHER_PRINT"}}},
        SectionTable{"QMSCANCOUNT", SectionTable::kPairs,
                     {{"1", "TOTAL_PAGES_SCANNED_ADF_1-SIDED"}, {"2", "TOTAL_PAGES_SCANNED_FLATBED"},
                      {"3", "TOTAL_PAGES_SCANNED_ADF_2-SIDED"}, {"4", "TOTAL_PAGES_SCANNED"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// False leaves the line to the caller and the output untouched. "QMINFOCOUNTERS" shows that the
// whole label must match, not just its beginning.
TEST(DeviceDataLineNotHandledTest, OtherLabelsAndSingleTokensGoThrough) {
  ServerTrace trace;
  std::string out;
  EXPECT_FALSE(ConvertDeviceDataLine("NAME,\"PC-01\"\n", &out, &trace, nullptr));
  EXPECT_FALSE(ConvertDeviceDataLine("<Printer>\n", &out, &trace, nullptr));
  EXPECT_FALSE(ConvertDeviceDataLine("QMINFOCOUNTERS,\"00\"", &out, &trace, nullptr));
  EXPECT_TRUE(out.empty());
}

// A file holding the given reports, at its start.
FILE* ReportFile(const std::string& text) {
  // The system deletes a temporary file when it is closed, so each test ends with fclose().
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  // Writing leaves the position at the end, and C requires a repositioning or a flush before a
  // stream just written is read.
  std::rewind(file);
  return file;
}

// Old labels are renamed to the new columns, and the value follows unchanged. "C Toner Change" and
// "Toner Change" must stay apart, although one label contains the other. A "Printed Pages" line
// becomes one column for each of its tokens: "A4/LETTER=120" is split at the "=", and "OTHER="
// gives an empty value. These columns end in a comma and CR LF, unlike the renamed lines, which
// keep their plain LF.
TEST(AgentReportTest, OldStyleLabelsAndPrintedPages) {
  FILE* file = ReportFile(
      "<Client PC>\nPC name,\"PC-02\"\nVersion of Software,\"2.9\"\n<Printer>\n"
      "Printer Name,\"Quenmar QP-1200\"\nC Toner Change,\"4\"\nToner Change,\"3\"\n"
      "Printed Pages,\"A4/LETTER=120\",\"A5=7\"\nPrinted Pages,\"OTHER=\"\nSTATUS,\"Ready\"\n");
  ServerTrace trace;
  std::string out;
  ASSERT_TRUE(ConvertAgentReport(file, &out, &trace, nullptr));
  EXPECT_EQ(out,
            "<Client PC>\nNAME,\"PC-02\"\nAPPLI_VERSION,\"2.9\"\n<Printer>\n"
            "DEVICE_TYPE,\"Quenmar QP-1200\"\nC_TONER_INK_REPLACE_COUNT,\"4\"\n"
            "BK_TONER_INK_REPLACE_COUNT,\"3\"\n"
            "PRINT_PAGE_COUNT_A4_LETTER,\"120\",\r\nPRINT_PAGE_COUNT_A5_A5L,\"7\",\r\n"
            "PRINT_PAGE_COUNT_OTHERS,\"\",\r\nSTATUS1,\"Ready\"\n");
  std::fclose(file);
}

// MODEL comes after the DEVICE_TYPE it replaces, so a printer's device type cannot be final before
// its later lines are read. The MODEL line itself is not written. The second printer has no MODEL
// and keeps its own type, so nothing may carry over from the first.
TEST(AgentReportTest, NewStyleModelReplacesTheDeviceTypeOfItsPrinterOnly) {
  FILE* file = ReportFile(
      "<Client PC>\nNAME,\"PC-01\"\nAPPLI_VERSION,\"3.0\"\n"
      "<Printer>\nDEVICE_TYPE,\"Generic\"\nMODEL,\"QP-2040dn\"\nSTATUS,\"Sleep\"\nSTATUS1,\"x\"\n"
      "<Printer>\nDEVICE_TYPE,\"Other maker\"\nSTATUS,\"Ready\",\"STATUS1,\"\n\n");
  ServerTrace trace;
  std::string out;
  ASSERT_TRUE(ConvertAgentReport(file, &out, &trace, nullptr));
  // STATUS becomes STATUS1 even though the first printer has a STATUS1 line as well, and both are
  // written. The second printer's STATUS line holds the text "STATUS1," in a later token and goes
  // through as it stands, as does the blank line at the end.
  EXPECT_EQ(out,
            "<Client PC>\nNAME,\"PC-01\"\nAPPLI_VERSION,\"3.0\"\n"
            "<Printer>\nDEVICE_TYPE,\"Quenmar QP-2040dn\"\nSTATUS1,\"Sleep\"\nSTATUS1,\"x\"\n"
            "<Printer>\nDEVICE_TYPE,\"Other maker\"\nSTATUS,\"Ready\",\"STATUS1,\"\n\n");
  std::fclose(file);
}

// The calls share the file's position, so their order matters: each goes on where the one before
// it stopped.
TEST(AgentReportTest, OneReportPerCallAndOverlongLinesLeftOut) {
  // The line of 5000 characters must vanish as a whole. If it were read in pieces, its rest would
  // appear as a line of its own before LOCATION.
  FILE* file = ReportFile("<Client PC>\nAPPLI_VERSION,\"3.1\"\nNAME,\"A\"\n" + std::string(5000, 'x') +
                          "\nLOCATION,\"1\"\n<Client PC>\nPC name,\"B\"\n");
  ServerTrace trace;
  std::string first, second, third;
  ASSERT_TRUE(ConvertAgentReport(file, &first, &trace, nullptr));
  // The report ends at the next "<Client PC>", which must still be there for the second call.
  EXPECT_EQ(first, "<Client PC>\nAPPLI_VERSION,\"3.1\"\nNAME,\"A\"\nLOCATION,\"1\"\n");
  // The style is decided anew for each report; the version found in the first does not count here.
  ASSERT_TRUE(ConvertAgentReport(file, &second, &trace, nullptr));
  EXPECT_EQ(second, "<Client PC>\nNAME,\"B\"\n");  // no version line: old style
  // At the end of the file the call returns false and writes nothing, which lets a caller loop
  // until then.
  EXPECT_FALSE(ConvertAgentReport(file, &third, &trace, nullptr));
  EXPECT_TRUE(third.empty());
  std::fclose(file);
}

// 1234 hundredths are 12.34, written with six decimals.
TEST(ScaledValueTest, UnsignedHundredths) {
  EXPECT_EQ(ScaledValue(1234), "12.340000");
  // The value is taken as unsigned 32 bits: -1 is 4294967295, and a hundredth of that is
  // 42949672.95. A scaled column therefore never shows a minus sign, unlike the unscaled "-1" of
  // the drum unit's remaining life.
  EXPECT_EQ(ScaledValue(-1), "42949672.950000");
}

}  // namespace
}  // namespace tally_test
