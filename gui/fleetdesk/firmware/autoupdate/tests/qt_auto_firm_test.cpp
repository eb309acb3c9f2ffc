// "Load Firmware (Auto check)" in the Qt console offscreen over the fleet's list and the
// simulated update service: the query offers updates for the printers and multifunction
// devices, the person keeps the multifunction devices, gives "mfpadmin", the execution
// downloads each offered file once, pushes it to each device's TFTP folder, reports each
// send, and the export writes the result CSV.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "firm_service.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_command.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_views.h"
#include "fleetdesk/firmware/autoupdate/exec_dialog.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "platform/registry.h"
#include "qt_console_fixture.h"
#include "testsupport/device_lock.h"
#include "testsupport/tftpd_server.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

std::string FirmwareBytes(const std::string& tag) {
  std::string bytes = "@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT MODEL=2XD 2R7 QM-4055ci QP-2040dn\r\n";
  bytes.resize(5000, ' ');
  for (size_t i = 128; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + tag.size()) & 0xFF);
  return bytes + tag;
}

// Clicks after the driver's tick: a click that opens the next modal dialog must not run
// inside the tick, or the driver would never tick again while that dialog shows.
void Click(QPushButton* button) {
  ASSERT_NE(button, nullptr);
  QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

class QtAutoFirmTest : public QtConsoleFixture {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
    views::RegisterCommandViews();
    InstallViewCommands();
    views::RegisterAutoFirmViews();
    autofirm::InstallAutoFirmwareCommand();
  }
  void SetUp() override {
    QtConsoleFixture::SetUp();
    // The fleet's list first: it copies a whole user folder over this installation's.
    UseFleetList();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1), plat::kRegOk);
    temp_ = UserPath("tmp");
    ::mkdir(temp_.c_str(), 0700);
    for (const auto& [name, value] : {std::pair{"TMPDIR", temp_.c_str()}, {"PELORIN_AUTOFIRM_FAST_WAITS", "1"},
                                      {"PELORIN_TFTP_ACK_WAIT_MS", "1000"}, {"PELORIN_TFTP_END_PAUSE_MS", "0"},
                                      {"PELORIN_OPENER", "true"}})
      ::setenv(name, value, 1);
    service_ = std::make_unique<FirmService>(UserPath("firm"));
    ASSERT_TRUE(service_->ok());
    service_->files().Serve("main.bin", FirmwareBytes("main"));
    service_->files().Serve("pclps.bin", FirmwareBytes("pclps"));
    Start();
  }
  void TearDown() override {
    service_.reset();
    for (const char* name : {"TMPDIR", "PELORIN_AUTOFIRM_FAST_WAITS", "PELORIN_TFTP_ACK_WAIT_MS",
                             "PELORIN_TFTP_END_PAUSE_MS", "PELORIN_OPENER"})
      ::unsetenv(name);
    QtConsoleFixture::TearDown();
  }
  void SelectAddresses(const std::vector<std::string>& addresses) {
    CfleetdeskView& view = Window().ListView();
    for (size_t item = 0; item < view.Items().size(); ++item) {
      const std::string& ipv4 = Window().Document().Rows()[view.Items()[item]].ipv4;
      view.SetSelected(item, std::find(addresses.begin(), addresses.end(), ipv4) != addresses.end());
    }
    for (QMenu* menu : Window().findChildren<QMenu*>()) emit menu->aboutToShow();
  }

  std::string temp_;
  std::unique_ptr<FirmService> service_;
};

TEST_F(QtAutoFirmTest, UpdatesTheChosenDevicesAndExportsTheResult) {
  std::vector<std::string> chosen, offered;
  for (int n = 0; n < 2; ++n) {
    chosen.push_back(Fleet().Of("mfp", n).address);
    offered.push_back(Fleet().Of("printer", n).address);
  }
  offered.insert(offered.end(), chosen.begin(), chosen.end());
  testsupport::DeviceLock lock_first(chosen[0]);
  testsupport::DeviceLock lock_second(chosen[1]);
  testsupport::TftpdServer tftp_first(chosen[0], UserPath("tftp-first"));
  testsupport::TftpdServer tftp_second(chosen[1], UserPath("tftp-second"));
  ASSERT_TRUE(tftp_first.ok() && tftp_second.ok());
  SelectAddresses(offered);
  QAction* action = Window().Action(kCmdAutoFirmwareLoad);
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->isEnabled());

  // A restart wait of two seconds after each send, so that the driver sees each file in the
  // device's folder before the next one replaces it (both arrive under the password's name).
  service_->Configure("{\"dltime\": 40000}");   // 40 steps of the shortened second
  std::map<std::string, std::set<std::string>> seen;   // address -> tags of the files seen
  auto look = [&](const std::string& address, const testsupport::TftpdServer& tftp) {
    const std::string bytes = tftp.Received("mfpadmin");
    for (const char* tag : {"main", "pclps"})
      if (bytes == FirmwareBytes(tag)) seen[address].insert(tag);
  };
  const std::string csv = UserPath("result.CSV");
  int step = 0;
  size_t rows_offered = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    look(chosen[0], tftp_first);
    look(chosen[1], tftp_second);
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); files != nullptr && step == 3) {
      if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(csv));
      ++step;
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      return;
    }
    auto* view = dynamic_cast<winkit::qt::DialogView*>(QApplication::activeModalWidget());
    if (view == nullptr || !view->isVisible()) return;
    const std::string kind = view->Controller()->Kind();
    if (kind == "autofirm-main" && step == 0) {
      // Keep the multifunction devices only.
      auto& selection = static_cast<autofirm::CAutoFirmLoadMainDlg&>(*view->Controller());
      rows_offered = selection.list.items.size();
      for (winkit::ListItem& item : selection.list.items)
        item.checked = std::find(chosen.begin(), chosen.end(), winkit::Narrow(item.texts[2])) != chosen.end();
      selection.OnRowChanged();
      ++step;
      Click(ButtonNamed(view, QString::fromStdU16String(winkit::GetCatalogString("MES000230005"))));
    } else if (kind == "autofirm-password" && step == 1) {
      view->findChild<QLineEdit*>()->setText("mfpadmin");
      ++step;
      Click(ButtonNamed(view, "OK"));
    } else if (kind == "autofirm-exec" && step == 2) {
      auto& exec = static_cast<autofirm::CAutoFirmLoadExecDlg&>(*view->Controller());
      if (!exec.state.over) return;
      ++step;
      Click(ButtonNamed(view, QString::fromStdU16String(exec.state.export_text)));
    } else if (kind == "autofirm-exec" && step == 4) {
      ++step;
      Click(ButtonNamed(view, QString::fromStdU16String(winkit::GetCatalogString("MES000161110"))));
    }
  });
  driver.start(50);
  action->trigger();
  driver.stop();
  EXPECT_EQ(step, 5);
  EXPECT_EQ(rows_offered, 4u);

  for (const std::string name : {"main.bin", "pclps.bin"}) {
    int heads = 0, gets = 0;
    for (const std::string& line : service_->files().Requests()) {
      heads += line == "direct HEAD /files/" + name;
      gets += line == "direct GET /files/" + name;
    }
    EXPECT_EQ(heads, 1) << name;
    EXPECT_EQ(gets, 1) << name;
  }
  EXPECT_EQ(tftp_first.Received("mfpadmin"), FirmwareBytes("pclps"));
  EXPECT_EQ(tftp_second.Received("mfpadmin"), FirmwareBytes("pclps"));
  for (const std::string& address : chosen)
    EXPECT_EQ(seen[address], (std::set<std::string>{"main", "pclps"})) << address;
  int reports = 0;
  for (const std::string& line : service_->Requests()) reports += line.rfind("ok https 0 ", 0) == 0;
  EXPECT_EQ(reports, 4);

  std::ifstream in(csv, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string exported = text.str();
  // The header, then two answers for each of the four devices.
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 1 + 4 * 2) << exported;
  EXPECT_NE(exported.find("\"" + chosen[0] + "\""), std::string::npos);
  EXPECT_TRUE(interaction_.messages.empty());
}

}  // namespace
}  // namespace fleetdesk_test
