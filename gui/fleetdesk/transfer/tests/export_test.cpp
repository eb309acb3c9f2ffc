// The settings export against simulated devices: the files, the undo of a cancelled or
// failed export, the rows' results.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "testsupport/fleet.h"
#include "transfer_test_support.h"

namespace fleetdesk {
namespace {

using transfertest::ReadFile;
using transfertest::Record;
using transfertest::Sim;
using transfertest::TempFolder;
namespace fs = std::filesystem;

// Each test starts the export dialog against a simulated web interface. The dialog's worker does
// the transfer while the test runs the posted messages, and the results are then read from the
// list rows, the counter text and the files on disk.
class ExportTest : public ::testing::Test {
 protected:
  ExportTest() : use_(ui_) {}
  // Runs the dialog as the command does, until its worker has finished.
  void Run(CControlExportDlg& dialog, const std::string& folder) {
    dialog.SetExportFolder(folder);
    dialog.password = "webpass";
    dialog.OnInitDialog();
    // An assertion that fails here leaves only Run, not the test that called it, so the test's own
    // checks still follow.
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 30000));
    // The worker may still post something after the dialog counts as finished. Waiting for it
    // first means that the last RunPosted picks up everything.
    dialog.WaitForWorker();
    ui_.RunPosted();
  }
  // In these tests column 3 is the file name and column 4 the result text. The index is not
  // checked, so each row must have that many texts.
  std::vector<std::u16string> Column(const CControlExportDlg& dialog, int column) {
    std::vector<std::u16string> out;
    for (const auto& item : dialog.state.list.items) out.push_back(item.texts[column]);
    return out;
  }
  std::u16string Text(ResultCode_t code) { return ResultText(texts_, code); }

  // Must stay ahead of use_, which is built from it and has to be destroyed first.
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_;
  ResultTexts texts_ = InitImportExportResultTexts();
  TempFolder folder_;
  std::string address_ = testfleet::TestFleet().Of("mfp").address;
};

TEST_F(ExportTest, EveryOfferedKindIntoTheDeviceFolderWithTheComment) {
  const auto sim = Sim(address_, {0, 2, 3, 8, 10}, "QMA0009001");
  webtest::WebDevices devices({sim});
  ASSERT_TRUE(devices.ok());
  CControlExportDlg dialog(Record(sim));
  Run(dialog, folder_.path());
  // The rows follow the display order and not the kind numbers: ScanProfile.xml, kind 3, stands
  // before ShortCut.xml, kind 2.
  EXPECT_EQ(Column(dialog, 3), (std::vector<std::u16string>{u"AddressSpeed.xml", u"ScanProfile.xml",
                                                            u"ShortCut.xml", u"ClientKeyPair.xml",
                                                            u"Screen.xml"}));
  EXPECT_EQ(Column(dialog, 4), std::vector<std::u16string>(5, Text(kResultDone)));
  EXPECT_EQ(dialog.state.counter, Text(kResultAllDone));
  const std::string device_folder = folder_.path() + "/QMA0009001_QM-4055ci";
  for (int kind : {0, 2, 3, 8, 10}) {
    const std::string path = device_folder + "/" + DataSetFileName(kind);
    // The closing comment is written out here instead of taken from ExportComment, so a change in
    // that function would be noticed. Nothing, not even a line break, stands between the data set
    // and the comment.
    EXPECT_EQ(ReadFile(path), devices.Data(address_, kind) + "<!-- Pelorin Export File=" +
                                  DataSetFileName(kind) + " -->");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits. What remains must be read and write for the owner
    // alone, as the files hold a device's settings and key pair.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  // Five kinds, five entries: the export leaves no temporary file in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(device_folder), fs::directory_iterator()), 5);
  // The session ends with the export.
  EXPECT_EQ(devices.Requests(address_).back().path.rfind("/quaro_smp/session/delete?", 0), 0u);
}

TEST_F(ExportTest, CancelDuringTheThirdDataSetRemovesTheRunsFiles) {
  auto sim = Sim(address_, {0, 1, 3, 4, 10}, "QMA0009002");
  webtest::WebDevices devices({sim});
  // Export order 0, 1, 3, 4, ...: the third is the scan profiles.
  devices.SetFaults(address_, R"([{"at": 3, "method": "GET", "fault": "hold"}])");
  CControlExportDlg dialog(Record(sim));
  // The steps of Run are written out here, because Run waits for the end, which cannot come while
  // the request is held.
  dialog.SetExportFolder(folder_.path());
  dialog.password = "webpass";
  dialog.OnInitDialog();
  // Returns once the request for kind 3 is held, so the cancel below surely falls into the third
  // data set.
  const std::string held = devices.WaitHeld(address_);
  ASSERT_FALSE(held.empty());
  // Cancel comes before the release. The other way round the data set could be complete before the
  // cancel was noticed.
  dialog.OnCancelButton();
  webtest::WebDevices::Release(held);
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 30000));
  dialog.WaitForWorker();
  ui_.RunPosted();
  // Display order 0, 1, 3, 4, 10.
  const std::u16string undone = Text(kResultCancelledAfterDone), skipped = Text(kResultNotDone);
  // Kinds 0 and 1 were already saved and kind 3 was under way; all three count as undone. Kinds 4
  // and 10 had not begun.
  EXPECT_EQ(Column(dialog, 4), (std::vector<std::u16string>{undone, undone, undone, skipped, skipped}));
  EXPECT_EQ(dialog.state.counter, skipped);
  const std::string device_folder = folder_.path() + "/QMA0009002_QM-4055ci";
  // Only the files are taken back; the device's folder itself stays.
  EXPECT_TRUE(fs::exists(device_folder));
  EXPECT_TRUE(fs::is_empty(device_folder));
}

// One failure case: the faults given to the simulated device as a JSON list, "[]" for none, and
// the result code expected in each row.
struct ExportFailure {
  const char* name;
  const char* faults;
  // The export is pointed at a folder that does not exist below the temporary one.
  bool folder_missing;
  std::vector<ResultCode_t> rows;   // display order of kinds 0, 2, 10
};

class ExportFailureTest : public ExportTest, public ::testing::WithParamInterface<ExportFailure> {};

TEST_P(ExportFailureTest, RowsTellWhatFailed) {
  const ExportFailure& f = GetParam();
  auto sim = Sim(address_, {0, 2, 10}, "QMA0009003");
  webtest::WebDevices devices({sim});
  devices.SetFaults(address_, f.faults);
  CControlExportDlg dialog(Record(sim));
  Run(dialog, f.folder_missing ? folder_.path() + "/not-there" : folder_.path());
  std::vector<std::u16string> expected;
  for (ResultCode_t code : f.rows) expected.push_back(Text(code));
  EXPECT_EQ(Column(dialog, 4), expected);
  // Holds for each case, because kind 2 either fails itself or is never reached.
  EXPECT_FALSE(fs::exists(folder_.path() + "/QMA0009003_QM-4055ci/ShortCut.xml"));
}

// In each case one row carries the code of the failure and the rows after it carry 6. A failure
// before any data set, such as a busy session, is shown in the first row. Only SecondSetFails has
// a row ahead of the failing one: 8 for kind 0, then 21 for kind 2 and 6 for kind 10.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExportFailureTest,
    ::testing::Values(
        ExportFailure{"SessionBusy", R"([{"at": "session", "fault": "http:503"}])", false, {14, 6, 6}},
        ExportFailure{"SessionUnanswered", R"([{"at": "session", "fault": "drop"}])", false, {9, 6, 6}},
        ExportFailure{"Unauthorised", R"([{"at": 0, "fault": "http:401"}])", false, {15, 6, 6}},
        ExportFailure{"SecondSetFails", R"([{"at": 2, "fault": "http:500"}])", false, {8, 21, 6}},
        ExportFailure{"FolderCannotBeMade", "[]", true, {36, 6, 6}}),
    [](const ::testing::TestParamInfo<ExportFailure>& info) { return std::string(info.param.name); });

TEST_F(ExportTest, DeviceOfferingNothingShowsOneRow) {
  // Both forms of the record must lead to the same single row with an empty file name, and to no
  // device folder.
  for (bool query : {true, false}) {
    auto sim = Sim(address_, {}, "QMA0009004");
    webtest::WebDevices devices({sim});
    CControlExportDlg dialog(Record(sim, query));
    Run(dialog, folder_.path());
    // An assertion, since the lines below read the first row.
    ASSERT_EQ(dialog.state.list.items.size(), 1u);
    EXPECT_EQ(dialog.state.list.items[0].texts[3], u"");
    EXPECT_EQ(dialog.state.list.items[0].texts[4], Text(kResultNothingOffered));
    EXPECT_FALSE(fs::exists(folder_.path() + "/QMA0009004_QM-4055ci"));
  }
}

TEST_F(ExportTest, KeepAliveFetchesWhileTheSessionLasts) {
  auto sim = Sim(address_, {10}, "QMA0009005");
  webtest::WebDevices devices({sim});
  devices.SetFaults(address_, R"([{"at": 10, "fault": "hold"}])");
  CControlExportDlg dialog(Record(sim));
  // The short interval lets several fetches fall into the time the request is held. It is set
  // before OnInitDialog, which starts the export.
  dialog.keepAliveIntervalMs = 50;
  dialog.SetExportFolder(folder_.path());
  dialog.password = "webpass";
  dialog.OnInitDialog();
  const std::string held = devices.WaitHeld(address_);
  ASSERT_FALSE(held.empty());
  auto fetches = [&] {
    int count = 0;
    // Counts the event fetches that were sent without a user name. rfind with position 0 can match
    // only at the start of the path, so it works as a prefix test.
    for (const auto& r : devices.Requests(address_))
      count += r.path.rfind("/quaro_smp/session/event/fetch?", 0) == 0 && r.user.empty() ? 1 : 0;
    return count;
  };
  // Waits at most 400 * 10 ms, about 4 seconds, and stops as soon as two fetches are seen. If they
  // never come, the request is still released and the count check below reports it.
  for (int i = 0; i < 400 && fetches() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  webtest::WebDevices::Release(held);
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 30000));
  dialog.WaitForWorker();
  EXPECT_GE(fetches(), 2);
  // The results are indexed by kind, so it is entry 10 although the list has a single row.
  EXPECT_EQ(dialog.results[10], kResultDone);
}

}  // namespace
}  // namespace fleetdesk
