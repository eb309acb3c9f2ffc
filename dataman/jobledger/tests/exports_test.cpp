// The library's exports as its callers bind them, and the answers that need no stored data.
#include <cstring>
#include <ctime>
#include <set>

#include "ledger_fixture.h"
#include "testsupport/stage_library.h"

namespace ledger_test {
namespace {

// Names are compared as a set, so their order here is free; a name entered twice would collapse
// into one and fail the size check of 47.
const std::set<std::string> kExports = {
    "Add_LogDevice", "Add_LogDevice_C", "Change_LogDevice", "CheckOldLogDataExist",
    "Check_DeviceIsInLogList", "Check_GetLogDeviceAll", "Check_LogDevice", "Clear_AllLogDevice",
    "DeleteOldTallyFile", "Delete_AllLogDevice", "Delete_LogDevice", "Delete_LogDevice_C",
    "Download_Log", "Download_Log_C", "Download_OldVer_Log", "Get_QMTallywayLogURL",
    "Get_QMTallywaySchedule", "Get_LogAuthInfo", "Get_LogColumnParams_Port", "Get_LogInputType",
    "Get_LogParams_FormatTab", "Get_LogParams_Port", "Get_LogParams_SendTab",
    "Get_LogSMTPServerPort", "Get_LogSendMailMode", "Get_LogSendMaxRecord", "Get_LogVersion",
    "Get_OutputLogStyle", "Get_OutputLogType", "Get_PrintLogDate", "Get_PrintLogNumber",
    "Get_PrintLogURL", "Get_SendLocalDevicesLogReport", "Get_SendNetworkDevicesListReport",
    "Get_SendNetworkDevicesLogReport", "Get_VersionInfo", "Get_ViewSelectedDeviceLogURL",
    "LogCheck_CreateObject", "LogCheck_ReleaseObject", "Refresh_AllLogDevice",
    "Refresh_AllLogDeviceP3", "Refresh_LocalLogDevice", "Rewrite_TallyLogfile",
    "Rewrite_NetworkLogfile", "Set_LogAuthInfo", "Set_LogColumnParams_Port", "Set_LogParams_Port"};

using ExportsTest = LedgerTest;

TEST_F(ExportsTest, ExportsExactlyTheFortySevenNamesAndNoSqlGetter) {
  ASSERT_EQ(kExports.size(), 47u);
  // Comparing whole sets fails both on a missing export and on an extra one, which the lookups by
  // name below could not notice.
  EXPECT_EQ(testsupport::ExportedNames(std::string(PELORIN_STAGE_DIR) + "/jobledger.so"), kExports);
  for (const std::string& name : kExports)
    EXPECT_NE(plat::GetLibraryExport(library_, name.c_str()), nullptr) << name;
  for (const char* sql : {"Get_LogSQLConvertMode", "Get_SQLTableOutputMode", "Get_SQLSendMailMode"})
    EXPECT_EQ(plat::GetLibraryExport(library_, sql), nullptr) << sql;
}

TEST_F(ExportsTest, FixedAnswers) {
  int32_t type = 0;
  EXPECT_EQ(Fn<Get_LogInputType_fn>("Get_LogInputType")(&type), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(Fn<Get_OutputLogType_fn>("Get_OutputLogType")(&type), 0);
  EXPECT_EQ(type, 2);
  char mode = 0;
  EXPECT_EQ(Fn<Get_LogSendMailMode_fn>("Get_LogSendMailMode")(&mode), 0);
  EXPECT_EQ(mode, 1);
  double version = 0;
  EXPECT_EQ(Fn<Get_VersionInfo_fn>("Get_VersionInfo")(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.63);

  auto log_version = Fn<Get_LogVersion_fn>("Get_LogVersion");
  // Seven x's and the terminator fill all eight bytes, so finding them unchanged after the next
  // call shows that a refused call writes nothing.
  char text[8] = "xxxxxxx";
  // "1.04" needs five bytes with its terminator: size 4 is refused and size 5 accepted. Here 0
  // means nothing was written and 1 means success, the reverse of the getters above, where 0 is
  // success.
  EXPECT_EQ(log_version(text, 4), 0);
  EXPECT_STREQ(text, "xxxxxxx");
  EXPECT_EQ(log_version(nullptr, 32), 0);
  EXPECT_EQ(log_version(text, 5), 1);
  EXPECT_STREQ(text, "1.04");
}

// Without the progress block a caller makes, a refresh or add run does not start: -1, the
// list as it was and the caller's entry kept. The report exports are not part of this build.
TEST_F(ExportsTest, RunsWithoutAProgressBlockAndReportExportsFailWithoutTouchingTheList) {
  MakeLogDevices({{1, Device(1)}});
  // The list is kept as raw bytes, so the later comparisons also catch a rewrite that changes only
  // the time line or a device's flag.
  const std::string list = ReadFile(Devlog("foldlist.dat"));
  LogDeviceEntry entry{};
  // An identifier is 15 + 12 + 12 = 39 characters. std::string::copy adds no terminator, so the
  // zeroed entry has to supply the one that EXPECT_STREQ relies on below.
  Device(2).Id().copy(entry.deviceId, 39);
  EXPECT_EQ(Fn<Refresh_AllLogDeviceP3_fn>("Refresh_AllLogDeviceP3")(), -1);
  EXPECT_EQ(Fn<Refresh_AllLogDevice_fn>("Refresh_AllLogDevice")(), -1);
  EXPECT_EQ(Fn<Add_LogDevice_C_fn>("Add_LogDevice_C")(1, &entry), -1);
  EXPECT_EQ(Fn<Download_Log_C_fn>("Download_Log_C")(User("out.csv").c_str(), 1, &entry, 1), -1);
  EXPECT_EQ(Fn<Rewrite_NetworkLogfile_fn>("Rewrite_NetworkLogfile")(nullptr), -1);
  EXPECT_EQ(Fn<Rewrite_TallyLogfile_fn>("Rewrite_TallyLogfile")(nullptr), -1);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), list);
  EXPECT_FALSE(Exists(User("out.csv")));
  EXPECT_STREQ(entry.deviceId, Device(2).Id().c_str());
  // The local run needs no block: without the tally server's column file it starts nothing.
  EXPECT_EQ(Fn<Refresh_LocalLogDevice_fn>("Refresh_LocalLogDevice")(), 0);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), list);
}

TEST_F(ExportsTest, PrintLogDateShowsTheRefreshTimeOrDashes) {
  auto date = Fn<Get_PrintLogDate_fn>("Get_PrintLogDate");
  EXPECT_EQ(date(nullptr, 64), 0);
  // A stored time of 0 stands for no refresh yet and gives the dashes instead of a date in 1970.
  WriteList({}, 0);
  char text[64] = {};
  ASSERT_EQ(date(text, sizeof text), 0);
  EXPECT_STREQ(text, "--:--:--");
  const time_t stored = 315626635;  // 1980-01-02 02:03:55 UTC
  WriteList({}, stored);
  struct tm local = {};
  // The expected text is built in the machine's own time zone, so the test passes in any zone
  // although the stored value is fixed.
  localtime_r(&stored, &local);
  char expected[64];
  std::strftime(expected, sizeof expected, "%a %b %d %H:%M:%S %Y", &local);
  ASSERT_EQ(date(text, sizeof text), 0);
  EXPECT_STREQ(text, expected);
  // The day is padded to two digits, which keeps the length constant: "Wed Jan 02 02:03:55 1980"
  // has 24 characters.
  EXPECT_EQ(std::strlen(text), 24u);
  // A short buffer gets a cut text and still returns 0: four bytes hold the three letters of the
  // weekday and a terminator. Get_LogVersion refuses in the same situation.
  ASSERT_EQ(date(text, 4), 0);
  EXPECT_EQ(std::string(text), std::string(expected, 3));
}

class WithoutTraceLibraryTest : public LedgerTest {
 protected:
  // SetUp reads this flag after construction. With it left true, the library would be loaded
  // before the test body could remove the trace libraries.
  WithoutTraceLibraryTest() { load_at_setup_ = false; }
};

TEST_F(WithoutTraceLibraryTest, TheLibraryWorksTheSameWithoutAnyTraceLibrary) {
  // The removal has to come before Load, and each file must really have been there, or the test
  // would prove nothing about running without it.
  for (const char* name : {"tracelog.so", "traceout.so", "traceoutw.so"})
    ASSERT_EQ(std::remove((installation_->folder() + name).c_str()), 0) << name;
  Load();
  MakeLogDevices({{1, Device(1)}});
  EXPECT_EQ(Fn<Clear_AllLogDevice_fn>("Clear_AllLogDevice")(), 0);
  EXPECT_EQ(Fn<Check_LogDevice_fn>("Check_LogDevice")(Device(1).Id().c_str()), 0);
  // SetUp points the trace folder here for each test, so a missing file means that neither call
  // traced anything.
  EXPECT_FALSE(Exists(installation_->folder() + "trace/V3URO.log"));
}

TEST_F(ExportsTest, TraceLinesStartWithTheirSourceAndCarryTheirLevel) {
  MakeLogDevices({{1, Device(1)}});
  // Device(1) has the MAC 021ce0ff0001, so 021ce0ffffff matches no listed device and the change
  // fails with -1, which produces the ERROR line.
  EXPECT_EQ(Fn<Change_LogDevice_fn>("Change_LogDevice")("021ce0ffffff", "X", nullptr, nullptr,
                                                        nullptr, nullptr, nullptr, nullptr, nullptr),
            -1);
  EXPECT_EQ(Fn<Clear_AllLogDevice_fn>("Clear_AllLogDevice")(), 0);
  const auto lines = TraceLines();
  // The fixture writes its files directly and adds no trace lines, so the two lines belong to the
  // two calls, in call order.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("ERROR exports_list.cpp("), std::string::npos) << lines[0];
  // Null arguments are traced as empty brackets. Searching for parts of the line leaves whatever
  // stands between the parentheses after the file name open.
  EXPECT_NE(lines[0].find(")\tChange_LogDevice() called. target_mac[021ce0ffffff], newdeviceid[X], "
                          "name[], serial[], ip[] "),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("TRACE exports_list.cpp("), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace ledger_test
