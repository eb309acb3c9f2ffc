// The search area's dialogs offscreen, as the program shows them: Add Device from the
// console's menu over the fleet (the range typed in, the request search with its own
// timers, the check, the rows with their status), the search dialog that Esc leaves open
// until Stop, the unconfigured-device dialogs, the result dialog and the current-value list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/shared_names.h"
#include "qt_console_fixture.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/discovery/search_area.h"
#include "fleetdesk/discovery/unconfig.h"
#include "fleetdesk/discovery/views/search_views.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/device_list_widget.h"
#include "fleetdesk/views/main_window.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/outliving_view.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;


class QtSearchTest : public QtConsoleFixture {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
    views::RegisterSearchViews();
    InstallSearchArea();
  }
  void SetUp() override {
    QtConsoleFixture::SetUp();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Wait_Broadcast", 1), plat::kRegOk);
  }
};

TEST_F(QtSearchTest, AddDeviceAddsTheFleetRangeAndTheListShowsItsDevicesWithTheirStatus) {
  UseBothProtocols();
  ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  // One listed device, so that the first second opens no search.
  WriteList({{Fleet().silent_address, TestMac(254), 1, "", 0, 0}});
  Start();
  const testfleet::Device& first = Fleet().At(1);
  const testfleet::Device& last = Fleet().At(4);
  bool typed = false, searched = false;
  QTimer::singleShot(100, [&] {
    winkit::qt::DialogView* add = WaitForModal("add-device");
    ASSERT_NE(add, nullptr);
    auto edits = add->findChildren<QLineEdit*>();
    // The range fields are the second and third address fields.
    QRadioButton* range = nullptr;
    for (auto* radio : add->findChildren<QRadioButton*>())
      if (radio->text() == "Specified Address Range") range = radio;
    ASSERT_NE(range, nullptr);
    range->click();
    QTest::keyClicks(edits[1], QString::fromStdString(first.address));
    QTest::keyClicks(edits[2], QString::fromStdString(last.address));
    typed = true;
    QTimer::singleShot(50, [&] {
      // The request search runs on its own timers and closes by itself.
      winkit::qt::DialogView* search = WaitForModal("discover-exec");
      searched = search != nullptr;
    });
    ButtonNamed(add, "OK")->click();
  });
  Window().Action(kCmdAddDevices)->trigger();
  EXPECT_TRUE(typed);
  EXPECT_TRUE(searched);
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages.front();
  ASSERT_TRUE(WaitFor([&] {
    return !Window().Frame().OwnRunActive() && !Window().Document().IsBuilding() &&
           Window().List()->Model()->rowCount() == 5;
  }, 60000));
  for (int n = 1; n <= 4; ++n) {
    bool listed = false;
    for (const auto& row : Window().Document().Rows()) {
      if (row.ipv4 != Fleet().At(n).address) continue;
      listed = true;
      EXPECT_EQ(row.state_code, 0);
      EXPECT_FALSE(row.model_name.empty());
    }
    EXPECT_TRUE(listed) << Fleet().At(n).address;
  }
}

TEST_F(QtSearchTest, EscLeavesTheSearchOpenUntilStop) {
  CDiscoverExec search;
  bool still_open = false;
  QTimer::singleShot(100, [&] {
    winkit::qt::DialogView* view = WaitForModal("discover-exec");
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Escape);
    view->close();
    QTest::qWait(50);
    still_open = view->isVisible();
    ButtonNamed(view, "Stop Searching")->click();
  });
  EXPECT_EQ(search.Run(0, nullptr), 1);
  EXPECT_TRUE(still_open);
}

TEST_F(QtSearchTest, AUnicastOnlySearchShowsItsDisabledElapsedBarEmptyNotBusy) {
  ASSERT_EQ(Fn<PFN_Set_DiscoveryMethod>("prefstore", "Set_DiscoveryMethod")(0, 4), 0);  // IP unicast
  CDiscoverExec search;
  bool looked = false;
  QTimer::singleShot(100, [&] {
    winkit::qt::DialogView* view = WaitForModal("discover-exec");
    ASSERT_NE(view, nullptr);
    const auto bars = view->findChildren<QProgressBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (QProgressBar* bar : bars) {
      // Qt draws a bar whose range is 0..0 as busy.
      EXPECT_LT(bar->minimum(), bar->maximum());
      if (!bar->isEnabled()) looked = true;
    }
    ButtonNamed(view, "Stop Searching")->click();
  });
  search.Run(0, nullptr);
  EXPECT_TRUE(looked) << "the elapsed-time bar is disabled";
}

TEST_F(QtSearchTest, TheUnconfiguredDialogsAndTheResultDialog) {
  WriteList({{"192.0.0.192", TestMac(7), kKindMaker, "", 0x7F000001, 0}});
  CUnconfigList list(1, nullptr);
  bool configured_shown = false;
  QTimer::singleShot(100, [&] {
    winkit::qt::DialogView* view = WaitForModal("unconfigured-list");
    ASSERT_NE(view, nullptr);
    auto* tree = view->findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromStdU16String(MacDisplayText(TestMac(7).data())));
    QPushButton* configure = view->findChildren<QPushButton*>().front();  // 2107, then Close
    EXPECT_FALSE(configure->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(configure->isEnabled());
    QTimer::singleShot(50, [&] {
      winkit::qt::DialogView* setup = WaitForModal("unconfigured-setup");
      ASSERT_NE(setup, nullptr);
      configured_shown = true;
      EXPECT_TRUE(setup->windowTitle().endsWith(QString::fromStdU16String(MacDisplayText(TestMac(7).data()))));
      // Typing into the gateway selects Static.
      auto edits = setup->findChildren<QLineEdit*>();
      QTest::keyClicks(edits[2], "127.0.0.1");
      EXPECT_EQ(static_cast<CSettingUnconfigureDevice&>(*setup->Controller()).state.method, kMethodStatic);
      ButtonNamed(setup, "Cancel")->click();
    });
    configure->click();
    QTimer::singleShot(50, [view] { ButtonNamed(view, "Close")->click(); });
  });
  std::pair<int, int> result;
  EXPECT_EQ(list.Run(false, &result), 0);
  EXPECT_TRUE(configured_shown);
  EXPECT_EQ(result, (std::pair<int, int>{1, 0}));

  // The result dialog: OK deletes the report.
  const std::string report = UserPath(names::kDiscoverErrorReportFile);
  std::ofstream(report) << "line 2: \"127.0.0.9\": no device answered\n";
  CAddDeviceResultDlg dialog;
  QTimer::singleShot(100, [&] {
    winkit::qt::DialogView* view = WaitForModal("add-device-result");
    ASSERT_NE(view, nullptr);
    ButtonNamed(view, "OK")->click();
  });
  EXPECT_EQ(winkit::RunModal(dialog), winkit::IDOK);
  EXPECT_FALSE(fs::exists(report));
}

// A caller may end a search dialog's controller before its window: whatever a person then
// does at the window (the address fields, the modes, the lists, the buttons, the timers'
// end with the window) reaches nothing of the controller.
TEST_F(QtSearchTest, SearchWindowsOutlivingTheirControllersTouchNothingOfThem) {
  testsupport::EndedFirst<CAddDevice> add;
  testsupport::EndedFirst<CDiscoverExec> search;
  testsupport::EndedFirst<CUnconfigList> unconfigured(1, nullptr);
  testsupport::EndedFirst<CSettingUnconfigureDevice> setup(1, nullptr);
  testsupport::EndedFirst<CAddDeviceResultDlg> result;
  testsupport::ExpectViewOutlivesItsController(add);
  testsupport::ExpectViewOutlivesItsController(search);
  testsupport::ExpectViewOutlivesItsController(unconfigured);
  testsupport::ExpectViewOutlivesItsController(setup);
  testsupport::ExpectViewOutlivesItsController(result);
}

}  // namespace
}  // namespace fleetdesk_test
