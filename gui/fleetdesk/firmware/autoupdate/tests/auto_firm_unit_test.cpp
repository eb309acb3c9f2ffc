// The pure parts of the automatic firmware update: the table parser, the service request
// and the analysis of its answers, the category order, the report texts and the relocation
// arithmetic of the resizable dialogs.
#include <gtest/gtest.h>

#include "testsupport/case_names.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/user_folder.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/firmware/autoupdate/error_report.h"
#include "fleetdesk/firmware/autoupdate/exec_dialog.h"
#include "fleetdesk/firmware/autoupdate/firmware_table.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "winkit/scripted_interaction.h"
#include "fleetdesk/firmware/autoupdate/service_client.h"
#include "winkit/catalog_text.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "winkit/relocate.h"

namespace fleetdesk::autofirm {
namespace {

using testsupport::PrintTo;

// Table cases show their names in test listings.
constexpr auto ByName = [](const auto& info) { return std::string(info.param.name); };

// One input of the table parser and its outcome. The pairs are compared only when result is
// kParseOk; for the other codes the test looks at the record instead.
struct ParseCase {
  const char* name;
  std::vector<std::string> lines;
  int result;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// Puts the MODEL, SERIAL and SPEC lines in front, so that a case writes only the firmware lines it
// varies. Cases about these three lines, or about an empty list, spell their lines out, because
// Head({}) still gives three lines.
std::vector<std::string> Head(std::vector<std::string> rest) {
  std::vector<std::string> lines = {"MODEL=\"QP-2040dn\"", "SERIAL=\"QPA0001\"", "SPEC=\"EU\""};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheCodeAndPairs) {
  const ParseCase& c = GetParam();
  AutoFirmModelInfo model;
  // A marker: a failing parse must leave the caller's record as it was. Most failing cases begin
  // with a good MODEL line, so a parser that stored values as it read them would overwrite the
  // marker.
  model.model = "untouched";
  EXPECT_EQ(ParseFirmwareInfoLines(c.lines, &model), c.result);
  if (c.result == kParseOk) {
    EXPECT_EQ(model.firmware, c.pairs);
  } else {
    EXPECT_EQ(model.model, "untouched");
  }
}

// The codes separate the failures: 253 is a line that cannot be split at an equals sign, an empty
// one included; 254 is a second FIRMID while the first still lacks its version; 255 is a needed
// value that is absent, empty or not printable ASCII. The two lines of a pair may come in either
// order. A lone FIRMID after a complete pair is dropped without an error, so MAIN, 1, ENG gives 0
// and one pair.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTest,
    ::testing::Values(
        ParseCase{"TwoPairs", Head({"FIRMID=\"MAIN\"", "FIRMVER=\"1.0\"", "FIRMID=\"ENG\"", "FIRMVER=\"E1\""}), 0,
                  {{"MAIN", "1.0"}, {"ENG", "E1"}}},
        ParseCase{"VersionBeforeId", Head({"FIRMVER=\"1.0\"", "FIRMID=\"MAIN\""}), 0, {{"MAIN", "1.0"}}},
        ParseCase{"UnquotedValueAndBlanksAround", Head({"  FIRMID=MAIN  ", "FIRMVER=\"1.0\""}), 0, {{"MAIN", "1.0"}}},
        ParseCase{"EmptyList", {}, 255, {}},
        ParseCase{"EmptyLine", Head({"", "FIRMID=\"MAIN\"", "FIRMVER=\"1\""}), 253, {}},
        ParseCase{"LineWithoutEquals", Head({"FIRMID MAIN"}), 253, {}},
        ParseCase{"SecondIdBeforePairEnds", Head({"FIRMID=\"A\"", "FIRMID=\"B\""}), 254, {}},
        ParseCase{"OnlyPairHasEmptyVersion", Head({"FIRMID=\"MAIN\"", "FIRMVER=\"\""}), 255, {}},
        ParseCase{"ValueNotPrintable", Head({"FIRMID=\"MA\x01IN\"", "FIRMVER=\"1\""}), 255, {}},
        ParseCase{"ValueAboveAscii", Head({"FIRMID=\"M\xC3\xA4IN\"", "FIRMVER=\"1\""}), 255, {}},
        ParseCase{"BlankBeforeEqualsIsAnotherKey",
                  {"MODEL =\"X\"", "SERIAL=\"S\"", "SPEC=\"P\"", "FIRMID=\"MAIN\"", "FIRMVER=\"1\""}, 255, {}},
        ParseCase{"NoPair", Head({}), 255, {}},
        ParseCase{"HalfPairAtEnd", Head({"FIRMID=\"MAIN\"", "FIRMVER=\"1\"", "FIRMID=\"ENG\""}), 0,
                  {{"MAIN", "1"}}}),
    ByName);

AutoFirmDeviceInfo TableDevice() {
  AutoFirmDeviceInfo device;
  // The serial number holds the five characters XML escapes, and the id A comes twice with
  // different versions, so one device shows both the escaping and the treatment of a repeated id.
  device.model = {"QM-4055ci", "QMA<&>\"'1", "EU", {{"A", "1"}, {"B", "2"}, {"A", "3"}}};
  return device;
}

// The whole text is compared, so the order of the elements counts as well. Of the pairs A 1, B 2
// and A 3 the request carries A 1 and B 2: the first version of a repeated id stays and the later
// one is dropped.
TEST(ServiceRequest, OrdersPairsEscapesValuesAndHasNoWhitespace) {
  EXPECT_EQ(BuildServiceRequest(TableDevice(), {"A", "1"}, 1, kLogQuery, true),
            "<REQUESTINFO><FIRMUPDATETOOLINFO><FIRMCATEGORY>A</FIRMCATEGORY><OS>WIN_NATIVE</OS>"
            "<INSPECTMODE>1</INSPECTMODE></FIRMUPDATETOOLINFO><FIRMUPDATEINFO><MODELINFO>"
            "<SELIALNO>QMA&lt;&amp;&gt;&quot;&apos;1</SELIALNO><NAME>QM-4055ci</NAME><SPEC>EU</SPEC>"
            "<DRIVER>Pelorin</DRIVER><FIRMINFO><FIRM><ID>A</ID><VERSION>1</VERSION><ID>B</ID>"
            "<VERSION>2</VERSION></FIRM></FIRMINFO></MODELINFO><DRIVERCNT>1</DRIVERCNT><LOGNO>2</LOGNO>"
            "<NEEDRESPONSE>1</NEEDRESPONSE></FIRMUPDATEINFO></REQUESTINFO>");
}

// With kLogUpdated and no response wanted, the list of firmware is left out, and the category FIRM
// goes out as MAIN. Only these parts are searched for, since the test above already fixes the full
// layout.
TEST(ServiceRequest, ReportHasNoFirmwareAndFirmIsMain) {
  const std::string report = BuildServiceRequest(TableDevice(), {"FIRM", "9"}, 0, kLogUpdated, false);
  EXPECT_NE(report.find("<FIRMCATEGORY>MAIN</FIRMCATEGORY>"), std::string::npos);
  EXPECT_EQ(report.find("<FIRMINFO>"), std::string::npos);
  EXPECT_NE(report.find("<LOGNO>0</LOGNO><NEEDRESPONSE>0</NEEDRESPONSE>"), std::string::npos);
}

struct AnswerCase {
  const char* name;
  std::string answer;
  // 0 when a record was added to the device; -1 when the answer as a whole cannot be used, and
  // then no record is added.
  int result;
  // 0 is an offer that can be downloaded and 1 is current firmware. 2 means that VERSIONCHECK is
  // absent, or that the offer lacks a part, repeats its path or names an address that is not
  // accepted.
  int32_t version_check;
  std::string path;   // returned path
  // The answer's FIRMID once VERSIONCHECK reads 0, even when the offer then fails and the check
  // becomes 2. Otherwise it is the id that was asked about, A in this test.
  std::string firmware_id;
  bool plain_path_refused = false;   // the person is to be told about the file
};

// A complete offer from which most cases are made by changing one or two elements. Their search
// texts repeat parts of it, so a change here has to be carried into them.
const std::string kGood =
    "<ANSWER><VERSIONCHECK>0</VERSIONCHECK><MEMORYVERSION>m</MEMORYVERSION><FIRMID>SVC</FIRMID>"
    "<PATH>https://files.example/f.bin</PATH><LATESTVERSION>2.0</LATESTVERSION><DLTIME>300</DLTIME></ANSWER>";

// Changes the first occurrence only. The searched text must be present: otherwise find gives npos
// and replace throws std::out_of_range, so a case that no longer fits kGood fails instead of
// testing the unchanged answer.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, GivesTheRecord) {
  const AnswerCase& c = GetParam();
  AutoFirmDeviceInfo device = TableDevice();
  // Starts filled, so the cases that expect an empty path also prove that the analysis clears what
  // the caller passed in.
  std::string path = "left over";
  ASSERT_EQ(AnalyzeXMLresponce(c.answer, &device, {"A", "1"}, &path), c.result);
  if (c.result != 0) {
    EXPECT_TRUE(device.files.empty());
    return;
  }
  ASSERT_EQ(device.files.size(), 1u);
  EXPECT_EQ(device.files[0].version_check, c.version_check);
  EXPECT_EQ(path, c.path);
  EXPECT_EQ(device.files[0].path, c.path);
  EXPECT_EQ(device.files[0].firmware_id, c.firmware_id);
  EXPECT_EQ(device.files[0].current_version, "1");
  // The device needs an update exactly when a path was accepted. A refused or incomplete offer
  // must not set the flag, although its VERSIONCHECK said 0.
  EXPECT_EQ(device.needs_update, c.path.empty() ? 0 : 1);
  EXPECT_EQ(device.files[0].plain_path_refused, c.plain_path_refused);
}

// An absent MEMORYVERSION is tolerated, while an absent DLTIME or a second PATH spoils the offer.
// VERSIONCHECK is read as a leading number: " +1x" counts as 1. The character reference &#10;
// becomes a real line break, and that makes the path unacceptable. The plain http flag is set only
// when the scheme is the sole obstacle, so an incomplete or up-to-date answer leaves it false. An
// element holding a child instead of text fails the whole answer with -1.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"Complete", kGood, 0, 0, "https://files.example/f.bin", "SVC"},
        AnswerCase{"WithDeclaration", "<?XML version=\"1.0\"?>" + kGood, 0, 0, "https://files.example/f.bin", "SVC"},
        AnswerCase{"NestedDeeper", "<R><X>" + kGood + "</X></R>", 0, 0, "https://files.example/f.bin", "SVC"},
        AnswerCase{"MemoryVersionMissing", Replace(kGood, "<MEMORYVERSION>m</MEMORYVERSION>", ""), 0, 0,
                   "https://files.example/f.bin", "SVC"},
        AnswerCase{"TwoPaths", Replace(kGood, "</ANSWER>", "<PATH>http://b/c</PATH></ANSWER>"), 0, 2, "", "SVC"},
        AnswerCase{"DltimeMissing", Replace(kGood, "<DLTIME>300</DLTIME>", ""), 0, 2, "", "SVC"},
        AnswerCase{"UpToDate", Replace(kGood, "<VERSIONCHECK>0", "<VERSIONCHECK>1"), 0, 1, "", "A"},
        AnswerCase{"VersionCheckWithBlanksAndText", Replace(kGood, "<VERSIONCHECK>0", "<VERSIONCHECK> +1x"), 0, 1,
                   "", "A"},
        AnswerCase{"NoVersionCheck", Replace(kGood, "<VERSIONCHECK>0</VERSIONCHECK>", ""), 0, 2, "", "A"},
        AnswerCase{"PathWithLineBreak",
                   Replace(kGood, "f.bin</PATH>", "f.bin&#10;/tmp/x</PATH>"), 0, 2, "", "SVC"},
        AnswerCase{"PathOfFileScheme", Replace(kGood, "https://files.example/f.bin", "file:///etc/passwd"), 0, 2,
                   "", "SVC"},
        AnswerCase{"PlainHttpPath", Replace(kGood, "https://files.example/f.bin", "http://files.example/f.bin"), 0,
                   2, "", "SVC", true},
        AnswerCase{"PlainHttpPathOfAnIncompleteAnswer",
                   Replace(Replace(kGood, "https://", "http://"), "<DLTIME>300</DLTIME>", ""), 0, 2, "", "SVC"},
        AnswerCase{"PlainHttpPathButUpToDate",
                   Replace(Replace(kGood, "https://", "http://"), "<VERSIONCHECK>0", "<VERSIONCHECK>1"), 0, 1, "",
                   "A"},
        AnswerCase{"DoctypeEntitiesNotExpanded",
                   "<!DOCTYPE A [<!ENTITY x \"http://evil/\">]>" + Replace(kGood, "https://files.example/f.bin",
                                                                          "&x;f.bin"),
                   0, 2, "", "SVC"},
        AnswerCase{"NotXml", "this is no answer", -1, 0, "", ""},
        AnswerCase{"ElementWithoutText", Replace(kGood, "<FIRMID>SVC</FIRMID>", "<FIRMID><B/></FIRMID>"), -1, 0, "",
                   ""}),
    ByName);

// Firmware comes over HTTPS (the peer checked by httpkit); a plain http:// address only where
// the installation allows it.
TEST(DownloadAddress, PlainHttpOnlyWhereTheInstallationAllowsIt) {
  plat::TestInstallation installation;
  ASSERT_TRUE(installation.ok());
  EXPECT_TRUE(IsDownloadAddress("https://files.example/f.bin"));
  EXPECT_FALSE(IsDownloadAddress("http://files.example/f.bin"));
  EXPECT_FALSE(IsDownloadAddress("ftp://files.example/f.bin"));
  // The same http address was refused a few lines above and is accepted after this write, so the
  // setting has to be looked up on each call and not remembered from the first. It opens http
  // only; ftp stays refused.
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, kPlainDownloadValue, 1), plat::kRegOk);
  EXPECT_TRUE(IsDownloadAddress("http://files.example/f.bin"));
  EXPECT_FALSE(IsDownloadAddress("ftp://files.example/f.bin"));
  // The answer that the PlainHttpPath case refuses now yields its path, which shows that the
  // analysis follows the same setting as IsDownloadAddress.
  AutoFirmDeviceInfo device = TableDevice();
  std::string path;
  ASSERT_EQ(AnalyzeXMLresponce(Replace(kGood, "https://", "http://"), &device, {"A", "1"}, &path), 0);
  EXPECT_EQ(path, "http://files.example/f.bin");
}

struct LocalNameCase {
  const char* name;
  const char* path;
  const char* local;
};

class LocalNameTest : public ::testing::TestWithParam<LocalNameCase> {};

// Whatever the service names, the local file stays one plain name in the temporary folder.
TEST_P(LocalNameTest, KeepsOnlyPlainCharacters) { EXPECT_EQ(SafeLocalName(GetParam().path), GetParam().local); }

// The query has to be cut before the last slash is looked for: in "f.bin?x=/../y#z" the last slash
// lies inside the query and would give a name starting with y. A backslash separates like a slash.
// Percent codes are not decoded; the blank, the percent sign, the colon and the control character
// each become an underscore. A name that is empty or only dots becomes firmware.bin.
INSTANTIATE_TEST_SUITE_P(
    Paths, LocalNameTest,
    ::testing::Values(LocalNameCase{"Plain", "https://h/files/main_1.0-a.bin", "main_1.0-a.bin"},
                      LocalNameCase{"BackslashesAndDots", "https://h/files/..\\..\\..\\escape.bin", "escape.bin"},
                      LocalNameCase{"OnlyDotsLeft", "https://h/files/..\\..", "firmware.bin"},
                      LocalNameCase{"QueryCut", "https://h/f.bin?x=/../y#z", "f.bin"},
                      LocalNameCase{"OtherCharactersReplaced", "https://h/a b%2F:c\x01.bin", "a_b_2F_c_.bin"},
                      LocalNameCase{"NothingAfterTheSlash", "https://h/files/", "firmware.bin"}),
    ByName);

TEST(Categories, MainThenPclpsThenTextOrder) {
  // The map iterates in text order, ENG, MAIN, PCLPS, SUB, so MAIN and PCLPS reach the front only
  // through the ordering itself. Each category keeps its number on the way.
  std::map<std::string, std::pair<std::string, int32_t>> per_id = {
      {"SUB", {"SUB", 1}}, {"PCLPS", {"PCLPS", 2}}, {"MAIN", {"MAIN", 3}}, {"ENG", {"ENG", 4}}};
  EXPECT_EQ(OrderCategories(per_id),
            (FirmwareCategoryList{{"MAIN", 3}, {"PCLPS", 2}, {"ENG", 4}, {"SUB", 1}}));
}

struct RelocateCase {
  const char* name;
  int32_t width, height;
  std::vector<winkit::ControlRect> expected;   // controls 1..4
};

class RelocateTest : public ::testing::TestWithParam<RelocateCase> {};

TEST_P(RelocateTest, MovesAndGrowsClampedAtZero) {
  const RelocateCase& c = GetParam();
  // After the control's id, a row says whether it moves in x and y and whether it grows in width
  // and height. Row 9 stands before row 4 on purpose: an unknown control must be skipped without
  // ending the table. The closing row of zeros adds no entry.
  const winkit::RelocateRow table[] = {
      {1, 1, 1, 0, 0}, {2, 0, 0, 1, 1}, {3, 0, 0, 0, 0}, {9, 1, 1, 1, 1}, {4, 1, 0, 1, 0}, {0, 0, 0, 0, 0}};
  const std::map<int, winkit::ControlRect> rects = {
      {1, {300, 200, 80, 20}}, {2, {10, 10, 280, 180}}, {3, {5, 5, 10, 10}}, {4, {20, 30, 40, 10}}};
  winkit::RelocateLayout layout;
  // The size all later differences are measured from: Relocate(430, 240) means 30 wider and no
  // taller.
  layout.Attach(400, 240);
  // The first callback must be asked before the second, since rects.at throws for control 9.
  layout.AddControls(table, [&](int id) { return rects.count(id) != 0; }, [&](int id) { return rects.at(id); });
  ASSERT_EQ(layout.entries().size(), 4u);   // control 9 does not exist
  layout.Relocate(c.width, c.height);
  std::vector<winkit::ControlRect> got;
  // Entries keep the order of the table, so the comparison by position matches controls 1 to 4.
  for (const auto& entry : layout.entries()) got.push_back(entry.rect);
  EXPECT_EQ(got, c.expected);
}

// In ShrunkBelowEdges the differences are -400 and -240. Control 1 would land at x = 300 - 400 =
// -100 and y = 200 - 240 = -40, and both stop at 0. The width of control 2, 280 - 400, stops at 0
// as well. Values whose flag is 0 stay, such as the y of 30 of control 4.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RelocateTest,
    ::testing::Values(
        RelocateCase{"Wider30", 430, 240, {{330, 200, 80, 20}, {10, 10, 310, 180}, {5, 5, 10, 10}, {50, 30, 70, 10}}},
        RelocateCase{"Taller10", 400, 250, {{300, 210, 80, 20}, {10, 10, 280, 190}, {5, 5, 10, 10}, {20, 30, 40, 10}}},
        RelocateCase{"ShrunkBelowEdges", 0, 0, {{0, 0, 80, 20}, {10, 10, 0, 0}, {5, 5, 10, 10}, {0, 30, 0, 10}}},
        RelocateCase{"SameSize", 400, 240,
                     {{300, 200, 80, 20}, {10, 10, 280, 180}, {5, 5, 10, 10}, {20, 30, 40, 10}}}),
    ByName);

TEST(Relocate, LimitsLatchAtTheFirstAnswer) {
  winkit::RelocateLayout layout;
  layout.Attach(100, 100);
  winkit::TrackLimits first{900, 800, 300, 200};
  layout.LatchTrackLimits(&first);
  winkit::TrackLimits later{1000, 1000, 10, 10};
  // The argument goes both ways: the first call stores its limits, and this one gets them written
  // over its own, so the minimum width 10 becomes 300.
  layout.LatchTrackLimits(&later);
  EXPECT_EQ(later.min_width, 300);
  EXPECT_EQ(later.max_height, 800);
}

// ---- Report texts ----

AutoFirmDeviceInfo ReportDevice(int32_t status, const std::string& ipv4 = "127.1.2.3") {
  AutoFirmDeviceInfo device;
  device.model_name = "QP-2040dn";
  // The quotes make the golden files cover the doubling of quotes inside a field.
  device.node_name = "node \"one\"";
  device.ipv4 = ipv4;
  device.list_text9 = "Floor 2";
  device.list_text11 = "Ops";
  device.status = status;
  return device;
}

// The golden file's text; PELORIN_UPDATE_GOLDEN=1 rewrites it with `text` first.
std::string Golden(const std::string& name, const std::string& text) {
  const std::string path = std::string(PELORIN_SOURCE_DIR) + "/gui/fleetdesk/firmware/autoupdate/tests/golden/" + name;
  if (const char* update = std::getenv("PELORIN_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    // The temporary stream is closed at the end of this statement, so the read below finds the
    // complete text. In this mode the comparison is between the text and itself; what changed
    // shows only in the golden file.
    std::ofstream(path, std::ios::binary) << text;
  }
  // A golden file that cannot be opened gives an empty string, so the comparison fails and no
  // exception is thrown.
  std::ifstream in(path, std::ios::binary);
  std::stringstream stored;
  stored << in.rdbuf();
  return stored.str();
}

class ReportTest : public ::testing::Test {
 protected:
  // The installation's catalog gives the texts.
  void SetUp() override {
    ASSERT_TRUE(installation_.ok());
    // The installation is a member, so it exists before SetUp and is destroyed after TearDown.
    // Clearing on both sides keeps a cached folder from passing between tests.
    Clear_InstallDirCache();
    winkit::SetLanguageId(1);
  }
  void TearDown() override { Clear_InstallDirCache(); }
  plat::TestInstallation installation_;
  std::vector<AutoFirmDeviceInfo> Run() {
    std::vector<AutoFirmDeviceInfo> devices = {ReportDevice(1, "169.254.10.2"), ReportDevice(2),
                                               ReportDevice(-102, "192.0.0.192"), ReportDevice(-203),
                                               ReportDevice(-104), ReportDevice(-7)};
    AutoFirmDeviceInfo& updated = devices[1];
    updated.selected = 1;
    updated.needs_update = 1;
    // One file per outcome, all on the one selected device, so the file report has to word each
    // code. Elsewhere in these tests 5 is a refused password, 404 a file the server does not have
    // and 8 an update switched off on the device.
    for (int32_t result : {0, 5, 404, -4, 8, 302}) {
      FirmwareFileInfo file;
      file.version_check = 0;
      file.firmware_id = "MAIN";
      file.current_version = "1.0";
      file.latest_version = "2.0";
      file.result = result;
      updated.files.push_back(file);
    }
    FirmwareFileInfo current;
    current.version_check = 1;
    current.firmware_id = "ENG";
    updated.files.push_back(current);
    AutoFirmDeviceInfo not_chosen = ReportDevice(2, "169.254.10.3");
    not_chosen.needs_update = 1;
    // Same file as the selected device's first, but this device was not selected. The copy must be
    // made before the push_back below, which can move the elements and leave the reference
    // `updated` dangling.
    not_chosen.files.push_back(updated.files[0]);
    devices.push_back(not_chosen);
    return devices;
  }
};

TEST_F(ReportTest, KindsMatchTheirGoldenFiles) {
  const auto devices = Run();
  for (const auto& [kind, name] : {std::pair{kReportAllDevices, "report_all_devices.csv"},
                                   std::pair{kReportErrorDevices, "report_error_devices.csv"},
                                   std::pair{kReportFiles, "report_files.csv"}}) {
    // Built once and used for both sides, so a golden file being rewritten receives exactly the
    // text that is then compared.
    const std::string text = ErrorReportText(kind, devices);
    EXPECT_EQ(text, Golden(name, text)) << name;
  }
}

// The outer quotes are added and each inner one is doubled: a "b" becomes "a ""b""".
TEST(CsvField, DoublesQuotes) { EXPECT_EQ(QuoteCsvField("a \"b\""), "\"a \"\"b\"\"\""); }


// ---- The dialogs between query and execution ----

struct ResultCase {
  const char* name;
  int32_t report;
  bool table_missing;     // a device of status -104
  const char* text_id;
  bool error_icon, failed_report;
};

class ResultDialogTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultDialogTest, TextIconAndFailedReport) {
  const ResultCase& c = GetParam();
  // A single device is enough: its status decides whether the failed report has anything to list.
  // With kReportNoTable the button follows that status, while kReportServiceFailed enables it for
  // a silent device too.
  std::vector<AutoFirmDeviceInfo> devices = {ReportDevice(c.table_missing ? kStatusNoTable : kStatusSilent)};
  CAutoFirmLoadResultDlg dialog;
  dialog.devices = &devices;
  dialog.report_type = c.report;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.text, winkit::GetCatalogString(c.text_id));
  EXPECT_EQ(dialog.error_icon, c.error_icon);
  EXPECT_EQ(dialog.failed_report_enabled, c.failed_report);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ResultDialogTest,
    ::testing::Values(ResultCase{"NoDeviceAnswered", kReportNoDevice, false, "MES000161112", true, false},
                      ResultCase{"NoTableWithMissingTable", kReportNoTable, true, "MES000230003", true, true},
                      ResultCase{"NoTableWithoutMissingTable", kReportNoTable, false, "MES000230003", true, false},
                      ResultCase{"NothingNeeded", kReportNothingNeeded, true, "MES000230010", false, true},
                      ResultCase{"ServiceFailed", kReportServiceFailed, false, "MES000230013", true, true}),
    ByName);

TEST(SelectionDialog, ListsEachOfferedDeviceOnceAndFollowsTheChecks) {
  std::vector<AutoFirmDeviceInfo> devices = {ReportDevice(kStatusAnswered), ReportDevice(kStatusAnswered),
                                             ReportDevice(kStatusSilent)};
  FirmwareFileInfo newer;
  newer.version_check = kVersionNewer;
  // Two newer files on one device must still give one row. The second device has only current
  // firmware and gets no row, and the silent third one is the single entry of error_devices.
  devices[0].files = {newer, newer};
  FirmwareFileInfo current;
  current.version_check = kVersionCurrent;
  devices[1].files = {current};
  CAutoFirmLoad context;
  context.devices = &devices;
  CAutoFirmLoadMainDlg dialog(context, 0);
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.list.items.size(), 1u);
  EXPECT_TRUE(dialog.list.items[0].checked);
  EXPECT_TRUE(dialog.start_enabled);
  EXPECT_TRUE(dialog.error_report_enabled);
  EXPECT_EQ(dialog.error_devices.size(), 1u);
  dialog.OnCheckAll(false);
  EXPECT_FALSE(dialog.start_enabled);
  // Setting the check directly does not touch the start button; OnRowChanged recomputes it from
  // the rows.
  dialog.list.items[0].checked = true;
  dialog.OnRowChanged();
  EXPECT_TRUE(dialog.start_enabled);
}

TEST(SelectionDialog, CancelledPasswordEndsWithoutTheExecution) {
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  int executions = 0;
  // Replaces the real execution with a counter. The lambda refers to a local variable, so the
  // runner has to be reset before the test returns.
  SetExecutionRunner([&](CAutoFirmLoad&, int) { return ++executions; });
  std::vector<AutoFirmDeviceInfo> devices = {ReportDevice(kStatusAnswered)};
  FirmwareFileInfo newer;
  newer.version_check = kVersionNewer;
  devices[0].files = {newer};
  CAutoFirmLoad context;
  context.devices = &devices;
  CAutoFirmLoadMainDlg dialog(context, 0);
  dialog.OnInitDialog();
  // Cancels without calling OnOk, so no password is taken over and password_given must stay 0.
  ui.AnswerModal("autofirm-password", [](winkit::DialogController&) { return winkit::IDCANCEL; });
  dialog.OnStart();
  EXPECT_EQ(dialog.Result(), winkit::IDCANCEL);
  EXPECT_EQ(executions, 0);
  EXPECT_EQ(dialog.password_given, 0);
  // The handler receives the base class; the cast relies on the name "autofirm-password" belonging
  // to CAutoFirmLoadPass. The same selection dialog is started again, so a cancelled password must
  // not block a later start.
  ui.AnswerModal("autofirm-password", [](winkit::DialogController& d) {
    static_cast<CAutoFirmLoadPass&>(d).edit = u"secret";
    return d.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  dialog.OnStart();
  EXPECT_EQ(dialog.Result(), winkit::IDOK);
  EXPECT_EQ(executions, 1);
  EXPECT_EQ(devices[0].selected, 1);
  SetExecutionRunner(nullptr);
}

// ---- The password steps of a send ----

// A transfer that records each password it is given and accepts only the device's own.
std::vector<std::string> g_tried;
std::string g_device_password;
// A plain function cannot capture anything, which is why the expected password and the attempts
// are globals. 5 is the code that makes the sender try the empty password next.
int32_t RecordingTransfer(const char*, const char* password, const char*, volatile uint8_t*, int32_t*, int32_t*) {
  g_tried.push_back(password);
  return g_device_password == password ? 0 : 5;
}

struct PasswordCase {
  const char* name;
  const char* device_password;
  std::vector<int> results;             // of the two sends
  std::vector<std::string> tried;       // by both sends, in order
  // What the device record holds after both sends: 2 when the entered password was taken, 1 when
  // the empty one was, 0 while neither is known to work.
  int32_t password_mode;
};

class PasswordStepsTest : public ::testing::TestWithParam<PasswordCase> {};

// Two files for one device with "mfpadmin" entered: the mode the first send learns decides
// what the second sends at once. No trace line holds the entered password.
TEST_P(PasswordStepsTest, LearnTheModeOnTheFirstSend) {
  const PasswordCase& c = GetParam();
  // The globals outlive a case, so attempts of the previous one would otherwise be counted here.
  g_tried.clear();
  g_device_password = c.device_password;
  std::vector<std::string> trace;
  SetAutoFirmTraceSink([&](uint32_t, const std::string& line) { trace.push_back(line); });
  CAutoFirmLoad context;
  context.password = "mfpadmin";
  CAutoFirmLoadExecDlg exec(context, 0);
  exec.UseFirmwareTransfer(RecordingTransfer);
  // OnInitDialog is not called here, so the test sizes the progress values itself, enough for rows
  // 0 and 1.
  exec.progress.assign(4, 0);
  AutoFirmDeviceInfo device;
  device.device_id = "id";
  FirmwareDownloadEntry entry;
  entry.local_file = "/nonexistent/AF$0001main.bin";
  std::vector<int> results;
  // Both sends get the same device record, because the learned password mode travels in it from
  // the first to the second.
  for (int row = 0; row < 2; ++row) results.push_back(exec.SendFirmwarePerFile(&device, &entry, row));
  // The sink refers to the local trace vector and must be removed before that goes out of scope.
  SetAutoFirmTraceSink({});
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(g_tried, c.tried);
  EXPECT_EQ(device.password_mode, c.password_mode);
  for (const std::string& line : trace) EXPECT_EQ(line.find("mfpadmin"), std::string::npos) << line;
}

// When the empty password is taken, the first send tries "mfpadmin", gets 5 and succeeds with "";
// the second starts with "" at once, three attempts in all. When both are refused the mode stays
// 0, so the second send repeats both attempts, four in all, and each send returns 5.
INSTANTIATE_TEST_SUITE_P(
    Devices, PasswordStepsTest,
    ::testing::Values(PasswordCase{"EnteredTaken", "mfpadmin", {0, 0}, {"mfpadmin", "mfpadmin"}, 2},
                      PasswordCase{"EmptyTakenAfterTheEnteredIsRefused", "", {0, 0}, {"mfpadmin", "", ""}, 1},
                      PasswordCase{"BothRefused", "other", {5, 5}, {"mfpadmin", "", "mfpadmin", ""}, 0}),
    ByName);

TEST(PasswordDialog, AtMost32Characters) {
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  ui.AnswerMessageBox(winkit::IDOK);
  CAutoFirmLoadPass dialog;
  dialog.OnInitDialog();
  // One character over the limit: OnOk must refuse, show one message and empty the field. It does
  // not cut the text to 32, which would leave a password nobody typed.
  dialog.edit = std::u16string(33, u'x');
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_TRUE(dialog.edit.empty());
  ASSERT_EQ(ui.MessageIds().size(), 1u);
  EXPECT_EQ(ui.MessageIds()[0], "PRO000000109");
  // The limit itself and the empty password are both accepted; an empty entry is a valid choice.
  for (const std::u16string& accepted : {std::u16string(32, u'x'), std::u16string()}) {
    dialog.edit = accepted;
    EXPECT_TRUE(dialog.OnOk());
    EXPECT_EQ(dialog.password, winkit::Narrow(accepted));
  }
}

}  // namespace
}  // namespace fleetdesk::autofirm
