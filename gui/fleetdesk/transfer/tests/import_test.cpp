// The settings import against simulated devices: modes and rows, the worker's failure points
// with the device's data and the backup folder afterwards, many devices at once, the round
// trip from an export, the results file, and the trace.
#include <gtest/gtest.h>

#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "fleetdesk/transfer/web_client.h"
#include "testsupport/fleet.h"
#include "transfer_test_support.h"

namespace fleetdesk {
namespace {

using transfertest::ReadFile;
using transfertest::Record;
using transfertest::Sim;
using transfertest::TempFolder;
namespace fs = std::filesystem;
using webtest::WebDevices;

// Fixture of the import tests. A test builds simulated devices, adds their records to a
// CControlImportDlg, hands it files through Prepare and drives it to the end with Run. Then it
// compares the list's rows, the entry states and the data the simulated devices hold. The dialog
// works against the scripted interaction, so its posted messages run when the test asks for them.
class ImportTest : public ::testing::Test {
 protected:
  ImportTest() : use_(ui_) {}
  // Puts the backups below the test's own folder, where the failure tests look for them
  // afterwards. It has to come before Run, which starts the workers.
  void Prepare(CControlImportDlg& dialog, const std::vector<ImportFilePathInfo_t>& files) {
    dialog.backupRoot = folder_.path() + "/backup";
    dialog.password = "webpass";
    dialog.SetImportFiles(files);
  }
  // The ASSERT inside leaves this helper but not the test, so after a timeout the caller still
  // goes on to its own checks. Once the dialog has finished, the workers are waited for first and
  // the posted messages run last, so that what a worker posted while ending is handled too.
  void Run(CControlImportDlg& dialog) {
    dialog.OnInitDialog();
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 60000));
    dialog.WaitForWorkers();
    ui_.RunPosted();
  }
  // An import file of a kind holding the labels, as an export would have written it.
  ImportFilePathInfo_t File(int kind, const std::vector<std::string>& labels) {
    // The name comes from the kind, as in an export folder. The closing export comment is part of
    // the file, yet the tests expect the device to hold the bare data set without it.
    const std::string name = DataSetFileName(kind);
    return {folder_.Write("files/" + name, WebDevices::DataSet(kind, labels) + ExportComment(kind)),
            name, kind};
  }
  // One text per row, in list order. Column 3 holds the file name and column 4 the result; the
  // column isn't checked against the row's width.
  std::vector<std::u16string> Rows(const CControlImportDlg& dialog, int column) {
    std::vector<std::u16string> out;
    for (const auto& item : dialog.state.list.items) out.push_back(item.texts[column]);
    return out;
  }
  // A location of -1 stands for a result without one; the refused writes and deletions pass the
  // entry number that the text has to name.
  std::u16string Text(ResultCode_t code, int location = -1) { return ResultText(texts_, code, location); }

  // use_ is built from ui_, so ui_ has to be declared first; it then also outlives use_ when the
  // fixture is taken down.
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_;
  ResultTexts texts_ = InitImportExportResultTexts();
  TempFolder folder_;
  const testfleet::Fleet& fleet_ = testfleet::TestFleet();
};

TEST_F(ImportTest, KindsWithoutAFileAreClearedAndRowsFollowTheDisplayOrder) {
  auto sim = Sim(fleet_.Of("mfp").address, {0, 1, 2}, "QMA0009101");
  WebDevices devices({sim});
  CControlImportDlg dialog;
  dialog.AddDevice(Record(sim));
  Prepare(dialog, {File(kAddressGroups, {"Team"})});
  Run(dialog);
  EXPECT_EQ(Rows(dialog, 3), (std::vector<std::u16string>{u"AddressSpeed.xml", u"AddressGroups.xml", u"ShortCut.xml"}));
  // The device offers kinds 0, 1 and 2 but there is a file for kind 1 alone. That row ends with 2,
  // written, and its neighbours with 8, cleared for want of a file.
  EXPECT_EQ(Rows(dialog, 4), (std::vector<std::u16string>{Text(8), Text(2), Text(8)}));
  EXPECT_EQ(devices.Data(sim.address, kAddressGroups), WebDevices::DataSet(kAddressGroups, {"Team"}));
  EXPECT_EQ(devices.Data(sim.address, kAddressSpeed), WebDevices::DataSet(kAddressSpeed, {}));
  EXPECT_EQ(dialog.entries[0].state, kImportAllWritten);
  // Progress counts devices here, not rows: one device with three rows gives 1.
  EXPECT_EQ(dialog.progressCount, 1);
}

TEST_F(ImportTest, DevicesThatCannotTakeTheFilesAreNeverContacted) {
  // Offers kind 10 while the chosen file is of kind 2, so there is nothing this device could take.
  // The next one does offer kind 2 but is recorded with false as its second argument.
  auto offers_other = Sim(fleet_.Of("mfp", 0).address, {10}, "QMA0009102");
  auto no_interface = Sim(fleet_.Of("mfp", 1).address, {2}, "QMA0009103");
  WebDevices devices({offers_other, no_interface});
  CControlImportDlg dialog;
  dialog.AddDevice(Record(offers_other));
  dialog.AddDevice(Record(no_interface, false));
  ControlImportExportDevice silent(u"k", u"n", fleet_.silent_address, u"QM", u"S", true);
  // The capability is asked before the record is added, so the dialog receives a device already
  // known not to answer and its row shows 9 rather than 46.
  silent.GetDeviceCapability();
  dialog.AddDevice(silent);
  Prepare(dialog, {File(kShortCut, {"Scan to me"})});
  // Forgets the requests made up to here, so that the empty lists checked below speak of the run
  // alone.
  devices.ClearRequests(offers_other.address);
  devices.ClearRequests(no_interface.address);
  Run(dialog);
  EXPECT_EQ(Rows(dialog, 4), (std::vector<std::u16string>{Text(46), Text(46), Text(9)}));
  EXPECT_EQ(dialog.entries[0].state, kImportNothingToWrite);
  EXPECT_EQ(dialog.entries[1].state, kImportNothingToWrite);
  EXPECT_TRUE(devices.Requests(offers_other.address).empty());
  EXPECT_TRUE(devices.Requests(no_interface.address).empty());
  EXPECT_EQ(dialog.state.counter, Text(0));
}

// The worker's failure points on a device offering 0, 1, 2 and 10, with files for 0 and 2.
// Rows in display order: 0, 1, 2, 10. Data afterwards: 'o' the device's own, 'e' empty,
// 'f' the file's.
struct FailurePoint {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  // A JSON list of faults, used as it stands unless hold is set: hold then takes its place as the
  // one element of a new list.
  const char* faults;
  const char* hold;               // a request held while the test presses Cancel (JSON)
  bool remove_speed_file;
  // Result codes in display order, one for each of the four kinds.
  std::vector<ResultCode_t> rows;
  // Passed along with each code in rows when the expected texts are built; -1 where no location is
  // involved.
  int location;
  const char* data;               // kinds 0, 1, 2, 10
  bool backup;                    // the backup folder holds the device's data as before
  int state;
};

// ImportTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ImportFailureTest : public ImportTest, public ::testing::WithParamInterface<FailurePoint> {};

TEST_P(ImportFailureTest, ResultsDataAndBackup) {
  const FailurePoint& f = GetParam();
  auto sim = Sim(fleet_.Of("mfp").address, {0, 1, 2, 10}, "QMA0009110");
  WebDevices devices({sim});
  // Taken before any fault is set or the run starts, as the measure for both the 'o' letters and
  // the backup files.
  std::map<int, std::string> before;
  for (int kind : {0, 1, 2, 10}) before[kind] = devices.Data(sim.address, kind);
  CControlImportDlg dialog;
  dialog.AddDevice(Record(sim));
  const auto speed = File(kAddressSpeed, {"Alice", "Bob"});
  const auto shortcut = File(kShortCut, {"Scan"});
  Prepare(dialog, {speed, shortcut});
  // Removed after the dialog has been given its path, so the loss shows up when the worker comes
  // to write. By then the device has been backed up and cleared, which is why that case expects
  // "eeee" and a backup.
  if (f.remove_speed_file) fs::remove(speed.path);
  std::string faults = f.faults;
  if (f.hold != nullptr) faults = std::string("[") + f.hold + "]";
  devices.SetFaults(sim.address, faults);
  if (f.hold != nullptr) {
    dialog.OnInitDialog();
    // Waits until the worker's request is really held by the device, which fixes the point at
    // which the cancel falls.
    const std::string held = devices.WaitHeld(sim.address);
    ASSERT_FALSE(held.empty());
    // Cancel comes before the release. The other way round, the worker could get its reply and
    // move on before the cancel was noted.
    dialog.OnCancelButton();
    WebDevices::Release(held);
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 60000));
    dialog.WaitForWorkers();
    ui_.RunPosted();
  } else {
    Run(dialog);
  }
  std::vector<std::u16string> expected;
  for (ResultCode_t code : f.rows) expected.push_back(Text(code, f.location));
  EXPECT_EQ(Rows(dialog, 4), expected);
  EXPECT_EQ(dialog.entries[0].state, f.state);
  // Failed and cancelled runs have to bring the progress to its end as well.
  EXPECT_EQ(dialog.progressCount, dialog.totalCount);
  const int kinds[] = {0, 1, 2, 10};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kinds[i]);
    const std::string now = devices.Data(sim.address, kinds[i]);
    // There is no default, so a letter other than these three would check nothing. The 'f' branch
    // knows the two files of this test: kind 0 gets Alice and Bob, any other kind the shortcut.
    switch (f.data[i]) {
      case 'o': EXPECT_EQ(now, before[kinds[i]]); break;
      case 'e': EXPECT_EQ(now, WebDevices::DataSet(kinds[i], {})); break;
      case 'f':
        EXPECT_EQ(now, kinds[i] == 0 ? WebDevices::DataSet(0, {"Alice", "Bob"}) : WebDevices::DataSet(2, {"Scan"}));
        break;
    }
  }
  // A run that saved something keeps it in a folder of its own, and its closing text names
  // that folder; a run that saved nothing leaves no folder.
  const std::vector<std::string> runs = transfertest::RunBackupFolders(folder_.path() + "/backup");
  // Has to be an ASSERT, because runs[0] is read right after it.
  ASSERT_EQ(runs.size(), f.backup ? 1u : 0u);
  const std::string backup = f.backup ? runs[0] + "/QMA0009110_QM-4055ci" : std::string();
  if (f.backup) {
    EXPECT_TRUE(fs::exists(backup));
    EXPECT_NE(winkit::Narrow(dialog.state.counter).find(runs[0]), std::string::npos) << winkit::Narrow(dialog.state.counter);
  } else {
    EXPECT_EQ(winkit::Narrow(dialog.state.counter).find(folder_.path() + "/backup"), std::string::npos);
  }
  // The saved files equal the earlier data plus the export comment, the same form File writes,
  // even for kinds whose deletion or writing failed.
  if (f.backup) {
    for (int kind : kinds)
      EXPECT_EQ(ReadFile(backup + "/" + DataSetFileName(kind)), before[kind] + ExportComment(kind));
  }
}

// The state tells how far the worker came: 3 session, 4 reading, 5 deleting, 6 writing, 9 done.
// Reading ends before anything is deleted, so states 3 and 4 leave "oooo" and no backup. A failed
// deletion doesn't stop the others: in DeleteFails kind 2 keeps its data, kinds 0 and 1 are still
// cleared, and nothing is written. A failed write clears again what was already written: in
// WriteFails kind 0 goes first, kind 2 is refused, and both end empty with row 0 back at 8.
INSTANTIATE_TEST_SUITE_P(
    Points, ImportFailureTest,
    ::testing::Values(
        FailurePoint{"AllWritten", "[]", nullptr, false, {2, 8, 2, 8}, -1, "fefe", true, 9},
        FailurePoint{"SessionBusy", R"([{"at": "session", "fault": "http:503"}])", nullptr, false,
                     {14, 6, 6, 6}, -1, "oooo", false, 3},
        FailurePoint{"ReadFails", R"([{"at": 2, "method": "GET", "fault": "http:500"}])", nullptr, false,
                     {6, 6, 21, 6}, -1, "oooo", false, 4},
        FailurePoint{"ReadCancelled", "[]", R"({"at": 1, "method": "GET", "fault": "hold"})", false,
                     {6, 6, 6, 6}, -1, "oooo", false, 4},
        // Delete order 10, 5, 4, 2, ...: the shortcut's deletion fails after the screen's.
        FailurePoint{"DeleteFails", R"([{"at": 2, "method": "DELETE", "fault": "http:500"}])", nullptr,
                     false, {8, 8, 21, 8}, -1, "eeoe", true, 5},
        FailurePoint{"DeleteRefused", R"([{"at": 2, "method": "DELETE", "fault": "status:510@3"}])",
                     nullptr, false, {8, 8, 39, 8}, 3, "eeoe", true, 5},
        FailurePoint{"DeleteCancelled", "[]", R"({"at": 10, "method": "DELETE", "fault": "hold"})", false,
                     {8, 8, 8, 7}, -1, "eeee", true, 5},
        // Write order 0, 6, 1, ..., 2: the speed dials are written before the shortcut fails.
        FailurePoint{"WriteRefusedAtLocation", R"([{"at": 2, "method": "PUT", "fault": "status:320@5"}])",
                     nullptr, false, {8, 8, 37, 8}, 5, "eeee", true, 6},
        FailurePoint{"WriteFails", R"([{"at": 2, "method": "PUT", "fault": "http:400"}])", nullptr, false,
                     {8, 8, 23, 8}, -1, "eeee", true, 6},
        FailurePoint{"WriteReplyNotXml", R"([{"at": 0, "method": "PUT", "fault": "notxml"}])", nullptr,
                     false, {36, 8, 8, 8}, -1, "eeee", true, 6},
        FailurePoint{"ImportFileVanished", "[]", nullptr, true, {31, 8, 8, 8}, -1, "eeee", true, 6},
        FailurePoint{"WriteCancelled", "[]", R"({"at": 0, "method": "PUT", "fault": "hold"})", false,
                     {7, 8, 8, 8}, -1, "eeee", true, 6}),
    [](const ::testing::TestParamInfo<FailurePoint>& info) { return std::string(info.param.name); });

// Two devices get the same two files and differ in version, so a difference in their requests
// comes from the version. The shortcut shows that the rule leaves other kinds alone.
TEST_F(ImportTest, CertificatesGoByPostBeforeVersion320) {
  auto old_device = Sim(fleet_.Of("mfp", 0).address, {2, 4}, "QMA0009120", "3.1");
  auto new_device = Sim(fleet_.Of("mfp", 1).address, {2, 4}, "QMA0009121", "3.2");
  WebDevices devices({old_device, new_device});
  CControlImportDlg dialog;
  dialog.AddDevice(Record(old_device));
  dialog.AddDevice(Record(new_device));
  Prepare(dialog, {File(kShortCut, {"S"}), File(kCACertificate, {"Root CA"})});
  Run(dialog);
  // Lists the write verbs sent to a path. A PUT travels as a POST with an override header, so the
  // header is noted where there is one and "POST" where there is none; overridden deletions are
  // left out. As the whole string is compared, a second write would show as well.
  auto writes = [&](const std::string& address, const std::string& path_start) {
    std::string methods;
    for (const auto& r : devices.Requests(address))
      if (r.path.rfind(path_start, 0) == 0 && r.override_header != "DELETE" && r.method == "POST")
        methods += r.override_header.empty() ? "POST " : r.override_header + " ";
    return methods;
  };
  EXPECT_EQ(writes(old_device.address, "/tavrino/pki/ca_cert?"), "POST ");
  EXPECT_EQ(writes(old_device.address, "/tavrino/shortcut?"), "PUT ");
  EXPECT_EQ(writes(new_device.address, "/tavrino/pki/ca_cert?"), "PUT ");
  // An empty version and one that can't be read as a number both count as old.
  EXPECT_EQ(ImportWriteMethod(kClientKeyPair, ""), kMethodPost);
  EXPECT_EQ(ImportWriteMethod(kClientKeyPair, "x3.2"), kMethodPost);
  // The minor part counts like decimals: 3.2 and 3.20 both reach the limit, while 3.19 stays below
  // it although 19 is more than 2.
  EXPECT_EQ(ImportWriteMethod(kServerPublicKey, "3.20"), kMethodPut);
  EXPECT_EQ(ImportWriteMethod(kCertificate, "3.19"), kMethodPost);
  EXPECT_EQ(ImportWriteMethod(kScreen, ""), kMethodPut);
}

TEST_F(ImportTest, TwentyFiveDevicesRunTwentyAtATime) {
  std::vector<webtest::SimDevice> sims;
  // Adding 10 keeps the number at two digits, so the serials run from QMA0009211 to QMA0009235 at
  // equal length.
  for (int n = 1; n <= 25; ++n) sims.push_back(Sim(webtest::ExtraAddress(n), {10}, "QMA00092" + std::to_string(10 + n)));
  WebDevices devices(sims);
  ASSERT_TRUE(devices.ok());
  CControlImportDlg dialog;
  for (const auto& sim : sims) dialog.AddDevice(Record(sim));
  Prepare(dialog, {File(kScreen, {"Home", "Copy"})});
  Run(dialog);
  // Exactly 20 shows both that the limit holds and that it is reached; a run with fewer workers
  // would fail as well.
  EXPECT_EQ(dialog.mostWorkersAtOnce, 20);
  EXPECT_EQ(dialog.progressCount, 25);
  for (const auto& sim : sims) EXPECT_EQ(devices.Data(sim.address, kScreen), WebDevices::DataSet(kScreen, {"Home", "Copy"}));
  EXPECT_EQ(Rows(dialog, 4), std::vector<std::u16string>(25, Text(kResultDone)));
}

TEST_F(ImportTest, RoundTripFromAnExportIntoTwoDevicesAndTheResultsFile) {
  auto source = Sim(fleet_.Of("mfp", 0).address, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "QMA0009130", "3.2");
  source.entries = 3;
  // Version 3.1 here and 3.2 on the second device, so the certificates go by POST to one and by
  // PUT to the other and have to arrive alike.
  auto first = Sim(fleet_.Of("mfp", 1).address, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "QMA0009131", "3.1");
  auto second = Sim(fleet_.Of("mfp", 2).address, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "QMA0009132", "3.2");
  WebDevices devices({source, first, second});
  // Made before the exporter, so that the search for secrets at the end covers the export as well
  // as the import.
  transfertest::TraceRecorder trace;
  {
    CControlExportDlg exporter(Record(source));
    exporter.SetExportFolder(folder_.path());
    exporter.password = "webpass";
    exporter.OnInitDialog();
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return exporter.Finished(); }, 30000));
  }
  CImportFileDlg chooser;
  chooser.OnInitDialog();
  ASSERT_EQ(chooser.ScanImportFolder(folder_.path() + "/QMA0009130_QM-4055ci"), 0);
  // One file for each of the kinds 0 to 10.
  ASSERT_EQ(chooser.chosenFiles.size(), 11u);
  CControlImportDlg dialog;
  dialog.AddDevice(Record(first));
  dialog.AddDevice(Record(second));
  Prepare(dialog, chooser.chosenFiles);
  Run(dialog);
  for (int kind = 0; kind < kDataSetKindCount; ++kind) {
    EXPECT_EQ(devices.Data(first.address, kind), devices.Data(source.address, kind)) << kind;
    EXPECT_EQ(devices.Data(second.address, kind), devices.Data(source.address, kind)) << kind;
  }
  EXPECT_EQ(Rows(dialog, 4), std::vector<std::u16string>(22, Text(kResultDone)));

  // The answer has to be queued first, because OnSaveResults asks for the file name during the
  // call.
  ui_.AnswerFile(folder_.path() + "/import_results.csv");
  dialog.OnSaveResults();
  EXPECT_EQ(ui_.Asked().back().file.file_name, "import_results.csv");
  const std::string csv = ReadFile(folder_.path() + "/import_results.csv");
  // Parsed back: one header and 22 rows of five quoted fields, CR LF ends.
  std::vector<std::vector<std::string>> rows;
  size_t at = 0;
  while (at < csv.size()) {
    const size_t end = csv.find("\r\n", at);
    // The last row needs its CR LF too; a file ending without it stops the test here.
    ASSERT_NE(end, std::string::npos);
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = at; i < end; ++i) {
      const char c = csv[i];
      if (c == '"') {
        // A doubled quote inside a quoted cell stands for one: "a""b" opens, yields a, a quote and
        // b, and closes. The extra ++i skips the second of the pair.
        if (quoted && i + 1 < end && csv[i + 1] == '"') { field += '"'; ++i; }
        else quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    // The last cell has no comma after it, so it is added when the row ends.
    fields.push_back(field);
    rows.push_back(fields);
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), 23u);
  // Row r of the list is row r + 1 of the file, after the header.
  for (size_t r = 0; r < 22; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(rows[r + 1][c], winkit::Narrow(dialog.state.list.items[r].texts[c]));

  // Neither the session tokens, the private key nor the password reach the trace.
  std::vector<std::string> secrets = {"webpass", "QMA0009130-K8-E1"};
  // The query of the request that ends a session carries its token, which is how the test learns
  // what the trace must not contain.
  for (const auto& sim : {source, first, second})
    for (const auto& r : devices.Requests(sim.address))
      if (r.path.rfind("/quaro_smp/session/delete?", 0) == 0) secrets.push_back(r.path.substr(r.path.find('?') + 1));
  // Two fixed secrets and at least one session for each of the three devices. Without this, the
  // search below could pass for lack of tokens to look for.
  ASSERT_GE(secrets.size(), 5u);
  for (const std::string& line : trace.Lines())
    for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
}  // namespace fleetdesk
