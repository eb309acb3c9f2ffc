// Agent reports into column lines: the device data sections with their item formats and
// tables, old- and new-style reports, and one report per call from a worker's file.
#include <gtest/gtest.h>

#include <cstdio>

#include "device_sections.h"
#include "report_conversion.h"
#include "testsupport/case_names.h"

namespace tally_test {
namespace {

using namespace tally;
using testsupport::PrintTo;

struct SectionCase {
  const char* name;
  const char* line;      // one line of a new-style report
  const char* expected;  // the column lines written
};

class DeviceDataLineTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(DeviceDataLineTest, DecodesTheSection) {
  ServerTrace trace;
  std::string out;
  EXPECT_TRUE(ConvertDeviceDataLine(GetParam().line, &out, &trace, nullptr));
  EXPECT_EQ(out, GetParam().expected);
}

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
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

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

TEST(AgentReportTest, NewStyleModelReplacesTheDeviceTypeOfItsPrinterOnly) {
  FILE* file = ReportFile(
      "<Client PC>\nNAME,\"PC-01\"\nAPPLI_VERSION,\"3.0\"\n"
      "<Printer>\nDEVICE_TYPE,\"Generic\"\nMODEL,\"QP-2040dn\"\nSTATUS,\"Sleep\"\nSTATUS1,\"x\"\n"
      "<Printer>\nDEVICE_TYPE,\"Other maker\"\nSTATUS,\"Ready\",\"STATUS1,\"\n\n");
  ServerTrace trace;
  std::string out;
  ASSERT_TRUE(ConvertAgentReport(file, &out, &trace, nullptr));
  EXPECT_EQ(out,
            "<Client PC>\nNAME,\"PC-01\"\nAPPLI_VERSION,\"3.0\"\n"
            "<Printer>\nDEVICE_TYPE,\"Quenmar QP-2040dn\"\nSTATUS1,\"Sleep\"\nSTATUS1,\"x\"\n"
            "<Printer>\nDEVICE_TYPE,\"Other maker\"\nSTATUS,\"Ready\",\"STATUS1,\"\n\n");
  std::fclose(file);
}

TEST(AgentReportTest, OneReportPerCallAndOverlongLinesLeftOut) {
  FILE* file = ReportFile("<Client PC>\nAPPLI_VERSION,\"3.1\"\nNAME,\"A\"\n" + std::string(5000, 'x') +
                          "\nLOCATION,\"1\"\n<Client PC>\nPC name,\"B\"\n");
  ServerTrace trace;
  std::string first, second, third;
  ASSERT_TRUE(ConvertAgentReport(file, &first, &trace, nullptr));
  EXPECT_EQ(first, "<Client PC>\nAPPLI_VERSION,\"3.1\"\nNAME,\"A\"\nLOCATION,\"1\"\n");
  ASSERT_TRUE(ConvertAgentReport(file, &second, &trace, nullptr));
  EXPECT_EQ(second, "<Client PC>\nNAME,\"B\"\n");  // no version line: old style
  EXPECT_FALSE(ConvertAgentReport(file, &third, &trace, nullptr));
  EXPECT_TRUE(third.empty());
  std::fclose(file);
}

TEST(ScaledValueTest, UnsignedHundredths) {
  EXPECT_EQ(ScaledValue(1234), "12.340000");
  EXPECT_EQ(ScaledValue(-1), "42949672.950000");
}

}  // namespace
}  // namespace tally_test
