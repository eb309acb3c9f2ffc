// The console's windows offscreen, started as the program starts them: the main window
// with F5 and the real pollstat, the status view and a header click, the splash and the
// first key, About from the Help menu, a second console process, and what closing keeps.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "console_fixture.h"
#include "qt_test_support.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/views/about_dialog.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/device_list_widget.h"
#include "fleetdesk/views/main_window.h"
#include "fleetdesk/views/splash_window.h"
#include "prefstore/prefstore_api.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;


class QtConsoleTest : public ConsoleTest {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
  }
  void SetUp() override {
    ConsoleTest::SetUp();
    use_ui_.reset();
    use_qt_ = std::make_unique<winkit::ScopedInteraction>(interaction_);
  }
  void TearDown() override {
    interaction_.SetParentWindow(nullptr);
    windows_.reset();
    if (app_) app_->ExitInstance();
    app_.reset();
    use_qt_.reset();
    ConsoleTest::TearDown();
  }
  // The console of this test's installation, as the program starts it.
  void Start(std::vector<std::string> args = {"-Embedding"}) {
    app_ = std::make_unique<CfleetdeskApp>();
    windows_ = std::make_unique<views::QtConsoleWindows>();
    ASSERT_TRUE(app_->InitInstance(*windows_, args))
        << (interaction_.messages.empty() ? std::string("no message") : interaction_.messages[0]);
    ASSERT_NE(windows_->Window(), nullptr);
    interaction_.SetParentWindow(windows_->Window());
    ASSERT_TRUE(WaitFor([this] { return !Window().Document().IsBuilding(); }, 60000));
  }
  void FleetList() {
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  }
  views::MainWindow& Window() { return *windows_->Window(); }

  TestInteraction interaction_;
  std::unique_ptr<winkit::ScopedInteraction> use_qt_;
  std::unique_ptr<CfleetdeskApp> app_;
  std::unique_ptr<views::QtConsoleWindows> windows_;
};

TEST_F(QtConsoleTest, F5TheStatusViewAndAHeaderClick) {
  FleetList();
  Start();
  views::MainWindow& window = Window();
  ASSERT_TRUE(window.isVisible());
  const int rows = window.List()->Model()->rowCount();
  ASSERT_EQ(rows, static_cast<int>(ReadList().size()));
  QTest::qWait(1300);  // the first second: refresh on start-up is off, nothing starts

  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(window.Frame().OwnRunActive());
  EXPECT_TRUE(WaitFor([&] { return window.Progress()->isVisible(); }, 1000));
  EXPECT_FALSE(window.Action(kCmdSearchDevices)->isEnabled());
  ASSERT_TRUE(WaitFor([&] {
    return !window.Frame().OwnRunActive() && !window.Progress()->isVisible() && !window.Document().IsBuilding();
  }, 60000));
  EXPECT_TRUE(window.Action(kCmdRefreshAll)->isEnabled());
  EXPECT_EQ(window.Action(kCmdRefreshAll)->text().indexOf("--:--:--"), -1);

  // Status view "communication errors" from the selector: only the silent device.
  QMetaObject::invokeMethod(window.StatusCombo(), "activated", Q_ARG(int, 3));
  ASSERT_TRUE(WaitFor([&] { return window.List()->Model()->rowCount() == 1; }, 5000));
  EXPECT_EQ(window.List()->Model()->data(window.List()->Model()->index(0, 3), Qt::DisplayRole).toString(),
            QString::fromStdString(Fleet().silent_address));
  window.Action(kCmdViewAll)->trigger();
  EXPECT_EQ(window.List()->Model()->rowCount(), rows);
  EXPECT_EQ(window.StatusCombo()->currentIndex(), 0);

  // A click on the address column's header sorts by it, a second one reverses.
  QHeaderView* header = window.List()->horizontalHeader();
  const QPoint address(header->sectionViewportPosition(3) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, address);
  EXPECT_EQ(window.ListView().SortColumn(), 3);
  EXPECT_TRUE(window.ListView().SortAscending());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, address);
  EXPECT_FALSE(window.ListView().SortAscending());
  EXPECT_EQ(header->sortIndicatorSection(), 3);
  EXPECT_TRUE(interaction_.messages.empty());
}

TEST_F(QtConsoleTest, TheFirstKeyClosesTheSplashAndGoesNoFurther) {
  FleetList();
  Start({});
  views::MainWindow& window = Window();
  QPointer<views::SplashWindow> splash = window.Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_FALSE(window.Frame().OwnRunActive()) << "the key was eaten";
  EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }, 1000));
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(window.Frame().OwnRunActive());
  ASSERT_TRUE(WaitFor([&] { return !window.Frame().OwnRunActive() && !window.Document().IsBuilding(); }, 60000));
}

TEST_F(QtConsoleTest, AboutFromTheHelpMenu) {
  Start();
  bool seen = false;
  QTimer::singleShot(200, [&] {
    auto* about = dynamic_cast<views::AboutView*>(QApplication::activeModalWidget());
    if (about == nullptr) return;
    seen = true;
    auto* ok = about->findChild<QPushButton*>();
    EXPECT_EQ(ok->text(), QString("OK"));
    ok->click();
  });
  Window().Action(kCmdAbout)->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(QtConsoleTest, ASecondConsoleProcessRestoresTheFirst) {
  Start();
  Window().showMinimized();
  QTest::qWait(50);
  ASSERT_TRUE(Window().isMinimized());
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  plat::ProcessHandle second;
  ASSERT_TRUE(StartProgram({"fleetdesk"}, &second));
  int code = -1;
  ASSERT_TRUE(WaitFor([&] { return plat::WaitProcess(&second, 0, &code) == 0; }, 20000));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(WaitFor([&] { return !Window().isMinimized(); }, 5000));
}

TEST_F(QtConsoleTest, ClosingKeepsThePlacementAndTheBars) {
  Start();
  Window().setGeometry(40, 50, 700, 480);
  QTest::qWait(50);
  Window().close();
  EXPECT_EQ(ConsoleProfile().GetInt("Settings", "Window_WIDTH", 0), 700);
  EXPECT_EQ(ConsoleProfile().GetInt("Settings", "Window_HEIGHT", 0), 480);
  std::vector<uint8_t> bars;
  EXPECT_TRUE(ConsoleProfile().GetBinary("Settings", "Bar State", &bars));
  EXPECT_FALSE(bars.empty());
}

}  // namespace
}  // namespace fleetdesk_test
