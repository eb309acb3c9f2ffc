// The console's windows offscreen, started as the program starts them: the main window
// with F5 and the real pollstat, the status view and a header click, the splash and the
// first key, About from the Help menu, a second console process, and what closing keeps.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "qt_console_fixture.h"
#include "common/shared_names.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/views/about_dialog.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/device_list_widget.h"
#include "fleetdesk/views/main_window.h"
#include "fleetdesk/views/splash_window.h"
#include "platform/window_message.h"
#include "prefstore/prefstore_api.h"
#include "winkit/qt/cut_text_tips.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;


// Each test prepares the test's profile and preferences first, because the console is expected to
// take them up at start, then calls Start and drives real widgets with synthetic keys, clicks and
// triggered actions. Effects that come later are awaited with WaitFor, which keeps the event loop
// running; results are then read from the frame, the list model or the stored profile. Stop and a
// second Start within one test show what survives a restart. Two tests launch the console as a
// separate process and judge it by its exit code and what it leaves behind.
class QtConsoleTest : public QtConsoleFixture {
 protected:
  // Runs once for the suite. The application object comes first because Qt allows no widget
  // without one.
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
  }
  // Ends the console as the program ends it, so that the next Start is a new run.
  void Stop() {
    // Same order as TearDown: the parent pointer is cleared before the window it points to is
    // destroyed, and the app exits once its windows are gone. use_qt_ stays in place, so boxes of
    // the next run are still recorded. Needs a preceding Start, as app_ is used without a null
    // check.
    interaction_.SetParentWindow(nullptr);
    windows_.reset();
    app_->ExitInstance();
    app_.reset();
  }
  void FleetList() {
    // Call this before Start. With refresh on start-up off, a later run can only be the one the
    // test asked for; the export answers 1 on success.
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  }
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
  // keyClick delivers the key before it returns, so the run must already be active here; the
  // progress bar is given up to a second.
  EXPECT_TRUE(window.Frame().OwnRunActive());
  EXPECT_TRUE(WaitFor([&] { return window.Progress()->isVisible(); }, 1000));
  EXPECT_FALSE(window.Action(kCmdSearchDevices)->isEnabled());
  // All three must hold together: the run is over, its progress is hidden and the table is
  // rebuilt. Waiting for the run alone could let the next steps count rows of a list still being
  // built.
  ASSERT_TRUE(WaitFor([&] {
    return !window.Frame().OwnRunActive() && !window.Progress()->isVisible() && !window.Document().IsBuilding();
  }, 60000));
  EXPECT_TRUE(window.Action(kCmdRefreshAll)->isEnabled());
  EXPECT_EQ(window.Action(kCmdRefreshAll)->text().indexOf("--:--:--"), -1);

  // Status view "communication errors" from the selector: only the silent device.
  QMetaObject::invokeMethod(window.StatusCombo(), "activated", Q_ARG(int, 3));
  ASSERT_TRUE(WaitFor([&] { return window.List()->Model()->rowCount() == 1; }, 5000));
  // Model column 3 holds the address, the same column whose header is clicked below.
  EXPECT_EQ(window.List()->Model()->data(window.List()->Model()->index(0, 3), Qt::DisplayRole).toString(),
            QString::fromStdString(Fleet().silent_address));
  EXPECT_EQ(window.CountLabel()->text(), "Devices: 1") << "the status bar counts what the list shows";
  // No wait follows: the full list, the count and the selector's return to entry 0 are expected as
  // soon as the trigger returns.
  window.Action(kCmdViewAll)->trigger();
  EXPECT_EQ(window.List()->Model()->rowCount(), rows);
  EXPECT_EQ(window.CountLabel()->text(), QString("Devices: %1").arg(rows));
  EXPECT_EQ(window.StatusCombo()->currentIndex(), 0);

  // A click on the address column's header sorts by it, a second one reverses.
  QHeaderView* header = window.List()->horizontalHeader();
  // A point 10 pixels inside section 3 at half height, clear of the section's edge, where a press
  // would start a resize. The clicks go to the viewport, the widget that receives a header's mouse
  // events.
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
  // The empty list replaces the default -Embedding argument, and this start is expected to show
  // the splash.
  Start({});
  views::MainWindow& window = Window();
  // A QPointer turns null when its object is destroyed, so the wait below proves that the splash
  // was deleted and not merely hidden.
  QPointer<views::SplashWindow> splash = window.Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_FALSE(window.Frame().OwnRunActive()) << "the key was eaten";
  EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }, 1000));
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(window.Frame().OwnRunActive());
  // The run started by the second key must end before TearDown takes the console apart.
  ASSERT_TRUE(WaitFor([&] { return !window.Frame().OwnRunActive() && !window.Document().IsBuilding(); }, 60000));
}

TEST_F(QtConsoleTest, AboutFromTheHelpMenu) {
  Start();
  bool seen = false;
  // The timer is armed before the action is triggered because a modal dialog holds trigger() in
  // its own event loop until it closes. The callback runs inside that loop and clicks OK, which
  // lets trigger() return.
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
  // The child inherits this environment and creates its own Qt application, so it needs the
  // offscreen platform too.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  plat::ProcessHandle second;
  ASSERT_TRUE(StartProgram({"fleetdesk"}, &second));
  int code = -1;
  // A timeout of 0 makes each call a poll. Between polls WaitFor runs this process's event loop,
  // without which the first console could not react to the second.
  ASSERT_TRUE(WaitFor([&] { return plat::WaitProcess(&second, 0, &code) == 0; }, 20000));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(WaitFor([&] { return !Window().isMinimized(); }, 5000));
}

TEST_F(QtConsoleTest, ClosingKeepsThePlacementAndTheBars) {
  Start();
  Window().setGeometry(40, 50, 700, 480);
  QTest::qWait(50);
  // close() handles the close event before it returns, so the profile can be read at once. The
  // defaults of 0 differ from the expected sizes, so a missing entry fails.
  Window().close();
  EXPECT_EQ(ConsoleProfile().GetInt("Settings", "Window_WIDTH", 0), 700);
  EXPECT_EQ(ConsoleProfile().GetInt("Settings", "Window_HEIGHT", 0), 480);
  std::vector<uint8_t> bars;
  EXPECT_TRUE(ConsoleProfile().GetBinary("Settings", "Bar State", &bars));
  EXPECT_FALSE(bars.empty());
}

// The free area of the screen the window opens on, and whether the window lies inside it.
QRect Available(const QWidget& window) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  return screen->availableGeometry();
}

TEST_F(QtConsoleTest, AFirstStartOpensCentredOnItsScreen) {
  Start();
  const QRect shown = Window().geometry();
  const QRect available = Available(Window());
  EXPECT_TRUE(available.contains(shown)) << shown.x() << "," << shown.y();
  EXPECT_EQ(shown.size(), QSize(600, 450));
  // Centred: the frame the window manager adds is the only difference allowed.
  EXPECT_LE(std::abs(shown.center().x() - available.center().x()), 30);
  // QRect::center gives whole pixels: a window 600 wide at x 100 spans 100 to 699 and has centre
  // 399, as does a screen 800 wide starting at 0.
  EXPECT_LE(std::abs(shown.center().y() - available.center().y()), 30);
}

TEST_F(QtConsoleTest, AStoredPlacementLargerThanTheScreenIsFittedIntoIt) {
  ConsoleProfile().WriteInt("Settings", "Window_X", 40);
  ConsoleProfile().WriteInt("Settings", "Window_Y", 50);
  ConsoleProfile().WriteInt("Settings", "Window_WIDTH", 3000);
  ConsoleProfile().WriteInt("Settings", "Window_HEIGHT", 2000);
  Start();
  const QRect available = Available(Window());
  EXPECT_TRUE(available.contains(Window().geometry()))
      << Window().geometry().width() << "x" << Window().geometry().height();
  // The placement is taken up at start, so the new values need a new run.
  Stop();
  // A placement that fits comes back where it was.
  ConsoleProfile().WriteInt("Settings", "Window_X", 60);
  ConsoleProfile().WriteInt("Settings", "Window_Y", 70);
  ConsoleProfile().WriteInt("Settings", "Window_WIDTH", 640);
  ConsoleProfile().WriteInt("Settings", "Window_HEIGHT", 480);
  Start();
  EXPECT_EQ(Window().geometry(), QRect(60, 70, 640, 480));
}

// The console program on a 1600 x 1200 screen at scale factor 2 (800 x 600 for the window),
// ended by SIGTERM as a logout ends it: it opened inside the screen and closed normally,
// keeping placement and bars.
TEST_F(QtConsoleTest, SigtermAtScaleFactorTwoClosesNormallyWithAFittedPlacement) {
  FleetList();
  ConsoleProfile().WriteInt("Settings", "Window_X", 40);
  ConsoleProfile().WriteInt("Settings", "Window_Y", 50);
  ConsoleProfile().WriteInt("Settings", "Window_WIDTH", 1200);
  ConsoleProfile().WriteInt("Settings", "Window_HEIGHT", 900);
  const std::string screens = InstallPath("screens.json");
  {
    // The inner scope closes the stream, so the file is complete before the child reads it.
    std::ofstream out(screens);
    out << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1200}]})";
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
  setenv("QT_SCALE_FACTOR", "2", 1);
  plat::ProcessHandle console;
  // The result is kept and asserted only after the environment is restored; an assertion here
  // would leave the scale factor and screen file to later tests. This process's own Qt application
  // already exists and keeps its screen.
  const bool started = StartProgram({"fleetdesk", "-Embedding"}, &console);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("QT_SCALE_FACTOR");
  ASSERT_TRUE(started);
  // This test never calls Start, so the window found is the child's. Its presence shows that the
  // console is up before the signal goes out.
  ASSERT_TRUE(WaitFor([] { return plat::FindWindowByClass(names::kConsoleWindowClass); }, 30000));
  ASSERT_EQ(::kill(console.pid, SIGTERM), 0);
  int code = -1;
  ASSERT_TRUE(WaitFor([&] { return plat::WaitProcess(&console, 0, &code) == 0; }, 30000));
  EXPECT_EQ(code, 0) << "a normal end";
  std::vector<uint8_t> bars;
  EXPECT_TRUE(ConsoleProfile().GetBinary("Settings", "Bar State", &bars)) << "the close stored the bars";
  const int x = ConsoleProfile().GetInt("Settings", "Window_X", -1);
  const int y = ConsoleProfile().GetInt("Settings", "Window_Y", -1);
  const int width = ConsoleProfile().GetInt("Settings", "Window_WIDTH", 0);
  const int height = ConsoleProfile().GetInt("Settings", "Window_HEIGHT", 0);
  // Unfitted, the stored placement would reach 40 + 1200 = 1240 by 50 + 900 = 950 and fail.
  // Missing entries fail as well: a rectangle of width and height 0 is null, and contains() is
  // false for it.
  EXPECT_TRUE(QRect(0, 0, 800, 600).contains(QRect(x, y, width, height)))
      << x << "," << y << " " << width << "x" << height;
}

// Returns the model index of the first column whose displayed header equals the title, or -1;
// callers check for -1 before using it as an index.
int ColumnTitled(views::MainWindow& window, const QString& title) {
  auto* model = window.List()->Model();
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title) return c;
  return -1;
}

// Whether every cell of the column shows its whole text (no "...").
bool ColumnShowsWholeTexts(views::MainWindow& window, int column) {
  // Stops at the first cut cell and records the failure itself, with the text and the column
  // width, so the caller's message need not explain it. A list without rows counts as whole.
  views::DeviceListWidget* list = window.List();
  for (int r = 0; r < list->Model()->rowCount(); ++r) {
    const QModelIndex cell = list->Model()->index(r, column);
    if (winkit::qt::CellTextIsCut(*list, cell)) {
      ADD_FAILURE() << cell.data().toString().toStdString() << " in " << list->columnWidth(column) << " pixels";
      return false;
    }
  }
  return true;
}

TEST_F(QtConsoleTest, DefaultColumnsFitTheirContentsAndACutCellShowsItsTextAsTooltip) {
  FleetList();
  Start();
  views::MainWindow& window = Window();
  window.resize(1400, 500);
  const int mac = ColumnTitled(window, "MAC Address");
  const int node = ColumnTitled(window, "Node Name");
  ASSERT_GE(mac, 0);
  ASSERT_GE(node, 0);
  EXPECT_TRUE(ColumnShowsWholeTexts(window, mac));
  EXPECT_TRUE(ColumnShowsWholeTexts(window, node));

  // The administrator narrows the MAC column: the cut MAC shows as the cell's tooltip.
  views::DeviceListWidget* list = window.List();
  list->horizontalHeader()->resizeSection(mac, 40);
  const QModelIndex cell = list->Model()->index(0, mac);
  const QPoint at = list->visualRect(cell).center();
  // Sending the help event directly spares the hover delay. It carries the position twice, in
  // viewport and in screen coordinates.
  QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &tip);
  EXPECT_EQ(QToolTip::text(), cell.data().toString());
  QToolTip::hideText();
  // The entry names are built from the columns' item ids, not their model indexes, and before
  // Stop, which destroys the window that window and list refer to.
  const std::string mac_entry =
      "Column_Width " + std::to_string(window.ListView().Columns()[size_t(mac)].column_item_id);
  const std::string node_entry =
      "Column_Width " + std::to_string(window.ListView().Columns()[size_t(node)].column_item_id);
  Stop();
  EXPECT_EQ(ConsoleProfile().GetInt("Settings", mac_entry, -1), 40);
  // The default of -1 tells a missing entry from a stored 0, so the fitted column must have been
  // written as 0.
  EXPECT_EQ(ConsoleProfile().GetInt("Settings", node_entry, -1), 0) << "a fitted column keeps its default";

  // The next start keeps the administrator's width and fits the others again.
  Start();
  // Window() is asked again because the earlier reference died with the first run; the column
  // indexes still apply.
  EXPECT_EQ(Window().List()->columnWidth(mac), 40);
  EXPECT_TRUE(ColumnShowsWholeTexts(Window(), node));
}

}  // namespace
}  // namespace fleetdesk_test
