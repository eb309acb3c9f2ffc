// Every place where the console shows the person a file or a web page, started as the person
// starts it in a console over the fleet's list, first with an opener that shows it, then with
// one that starts and then fails as xdg-open does when it finds no program for it (exit 3):
// the failure is told once, in a box shown on the window thread, with the place's message
// and where the file or page is; while the opener shows it, nothing is said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/shared_names.h"
#include "firm_service.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_command.h"
#include "fleetdesk/firmware/autoupdate/error_report.h"
#include "fleetdesk/firmware/autoupdate/query_dialog.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "log_progress_player.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "search_test_support.h"
#include "testsupport/recording_opener.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

class ShownFilesTest;

struct ShownCase {
  const char* name;
  const char* message_id;                  // the box's text when the opener fails
  std::string (ShownFilesTest::*show)();   // what the person does; where the file or page is
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownFilesTest : public SearchConsoleTest, public ::testing::WithParamInterface<ShownCase> {
 protected:
  static void SetUpTestSuite() {
    InstallViewCommands();
    autofirm::InstallAutoFirmwareCommand();
  }
  void SetUp() override {
    SearchConsoleTest::SetUp();
    UseFleetList();
    // No check of the whole list when the timers first tick.
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
    documents_ = InstallPath("documents");
    fs::create_directories(documents_);
    setenv("PELORIN_DOCUMENTS_DIR", documents_.c_str(), 1);
    setenv("PELORIN_AUTOFIRM_FAST_WAITS", "1", 1);
    opened_ = InstallPath("opened.log");
  }
  void TearDown() override {
    for (const char* name : {"PELORIN_OPENER", "PELORIN_DOCUMENTS_DIR", "PELORIN_AUTOFIRM_FAST_WAITS"}) unsetenv(name);
    SearchConsoleTest::TearDown();
  }

  // A script of its own per exit code: an opener still running never reads a rewritten one.
  void UseOpener(int exit_code) {
    opener_exit_ = exit_code;
    testsupport::UseRecordingOpener(InstallPath("opener-" + std::to_string(exit_code) + ".sh"), opened_, exit_code);
  }
  // The targets the opener was handed, once there are `count`.
  std::vector<std::string> Opened(size_t count) {
    std::vector<std::string> lines;
    ui_.RunPostedUntil([&] {
      lines.clear();
      std::ifstream in(opened_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines.size() >= count;
    }, 30000);
    return lines;
  }
  std::vector<winkit::Ask> Boxes() const {
    std::vector<winkit::Ask> boxes;
    for (const winkit::Ask& ask : ui_.Asked())
      if (ask.kind == winkit::Ask::kMessageBox) boxes.push_back(ask);
    return boxes;
  }
  const DeviceListRow& SelectOne(const std::function<bool(const DeviceListRow&)>& pass) {
    const DeviceListRow* chosen = nullptr;
    for (size_t item = 0; item < view().Items().size(); ++item) {
      const DeviceListRow& row = doc().Rows()[view().Items()[item]];
      const bool take = chosen == nullptr && pass(row);
      view().SetSelected(item, take);
      if (take) chosen = &row;
    }
    EXPECT_NE(chosen, nullptr);
    return *chosen;
  }
  // The person's OK to the box of a failing opener, after the answers the place asks first.
  void AnswerTheBox() {
    if (opener_exit_ != 0) ui_.AnswerMessageBox(winkit::IDOK);
  }
  // A log command over a logged device; the log manager writes the report at `report`.
  std::string ViewLog(int command, const std::string& report) {
    SelectOne(Usable);
    if (opener_exit_ == 0) {
      ui_.AnswerModal("log-progress", [](winkit::DialogController& d) { return PlayLogProgress(d); });
      EXPECT_TRUE(frame().OnCommand(kCmdAddLoggingDevice));
    }
    AnswerTheBox();
    EXPECT_TRUE(frame().OnCommand(command));
    return report;
  }

 public:
  // The places, each as the person reaches it; each gives where its file or page is.
  std::string DeviceHomePage() {
    const DeviceListRow& row = SelectOne([](const DeviceListRow& r) { return IsUsable(r) && r.no_web_page == 0; });
    AnswerTheBox();
    EXPECT_TRUE(frame().OnCommand(kCmdDeviceHomePage));
    return "http://" + row.ipv4 + "/";
  }
  std::string SupportSite() {
    const std::string address = "https://127.0.0.1/pelorin/support";
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Support_URL", address);
    AnswerTheBox();
    EXPECT_TRUE(frame().OnCommand(kCmdSupportSite));
    return address;
  }
  std::string ViewDeviceLog() { return ViewLog(kCmdViewDeviceLog, UserPath("deviceslog.csv")); }
  std::string ViewNetworkDevicesLog() { return ViewLog(kCmdViewNetworkDevicesLog, UserPath("devlog/printlog.csv")); }
  // Add Devices from a list file whose address nobody answers: the result dialog's Report
  // button saves the error report where the person chose and shows it. When it cannot be
  // shown, the report goes and the dialog ends with 2.
  std::string AddDeviceReport() {
    const std::string list = InstallPath("devices.txt");
    std::ofstream(list) << Fleet().silent_address << "\n";
    const std::string saved = documents_ + "/failed entries.txt";
    EXPECT_TRUE(WaitForQuiet());
    ui_.AnswerModal("add-device", [&](winkit::DialogController& d) {
         auto& dialog = static_cast<CAddDevice&>(d);
         dialog.OnInitDialog();
         dialog.state.list_file = winkit::Widen(list);
         dialog.OnFieldFocus(kIdcListFile);
         return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
       })
        .AnswerModal("discover-exec", [](winkit::DialogController& d) { return PlaySearch(d, 50); })
        .AnswerModal("add-device-result", [&](winkit::DialogController& d) {
          auto& result = static_cast<CAddDeviceResultDlg&>(d);
          result.OnInitDialog();
          result.OnReportButton();
          if (opener_exit_ == 0) return winkit::ClickOk(d);
          EXPECT_TRUE(ui_.RunPostedUntil([&] { return result.Ended(); }, 30000));
          EXPECT_EQ(result.Result(), 2);
          EXPECT_FALSE(fs::exists(UserPath(names::kDiscoverErrorReportFile)));
          return result.Result();
        })
        .AnswerFile(saved);
    AnswerTheBox();
    EXPECT_TRUE(frame().OnCommand(kCmdAddDevices));
    return saved;
  }
  // Load Firmware (Auto check) while the update service is down: the result dialog's failed
  // report is written to the documents folder and shown.
  std::string AutoFirmwareFailedReport() {
    FirmService::PointHostsAt(0, 0);
    SelectOne(Usable);
    ui_.AnswerModal("autofirm-query", [](winkit::DialogController& d) {
         auto& query = static_cast<autofirm::CAutoFirmLoadQueryDlg&>(d);
         query.OnInitDialog();
         for (int tick = 0; tick < 3000 && !query.Ended(); ++tick) {
           std::this_thread::sleep_for(std::chrono::milliseconds(20));
           query.OnTimer(autofirm::kQueryTimer);
         }
         return query.Result();
       })
        .AnswerModal("autofirm-result", [](winkit::DialogController& d) {
          auto& result = static_cast<autofirm::CAutoFirmLoadResultDlg&>(d);
          result.OnInitDialog();
          EXPECT_TRUE(result.failed_report_enabled);
          result.OnFailedReport();
          return winkit::IDOK;
        });
    AnswerTheBox();
    EXPECT_TRUE(frame().OnCommand(kCmdAutoFirmwareLoad));
    return documents_ + "/" + autofirm::kErrorReportName;
  }

 protected:
  static bool Usable(const DeviceListRow& row) { return IsUsable(row); }

  std::string documents_, opened_;
  int opener_exit_ = 0;
};

TEST_P(ShownFilesTest, AnOpenerThatFailsIsToldOnTheWindowThreadWithWhereItIs) {
  const ShownCase& c = GetParam();
  StartConsole();
  UseOpener(0);
  const std::string target = (this->*c.show)();
  std::vector<std::string> opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], target);

  UseOpener(3);
  EXPECT_EQ((this->*c.show)(), target);
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return !Boxes().empty(); }, 30000))
      << (ui_.Unexpected().empty() ? "" : ui_.Unexpected().front()) << " asked " << ui_.Asked().size();
  EXPECT_EQ(Opened(2).size(), 2u);
  const std::vector<winkit::Ask> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u) << "the shown file is not told; the failed one once";
  EXPECT_EQ(boxes[0].message_id, c.message_id);
  EXPECT_EQ(boxes[0].thread, std::this_thread::get_id()) << "only the window thread shows a box";
  EXPECT_EQ(boxes[0].text, winkit::GetCatalogString(c.message_id) + u"\n" + winkit::Widen(target));
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
}

INSTANTIATE_TEST_SUITE_P(
    Places, ShownFilesTest,
    ::testing::Values(ShownCase{"DeviceHomePage", "PRO000000103", &ShownFilesTest::DeviceHomePage},
                      ShownCase{"SupportSite", "PRO000000103", &ShownFilesTest::SupportSite},
                      ShownCase{"ViewDeviceLog", "PRO000000115", &ShownFilesTest::ViewDeviceLog},
                      ShownCase{"ViewNetworkDevicesLog", "PRO000000115", &ShownFilesTest::ViewNetworkDevicesLog},
                      ShownCase{"AddDeviceReport", "PRO000000100", &ShownFilesTest::AddDeviceReport},
                      ShownCase{"AutoFirmwareFailedReport", "PRO000000115",
                                &ShownFilesTest::AutoFirmwareFailedReport}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fleetdesk_test
