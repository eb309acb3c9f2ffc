// The view's commands in the console's windows offscreen, over the fleet's list: every
// command of the table from its menu entry, Configure Device from the context menu, a
// double-click and files dropped on the list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/discovery/search_area.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "fleetdesk/discovery/views/preferences_views.h"
#include "fleetdesk/discovery/views/search_views.h"
#include "fleetdesk/logsettings/views/logsettings_views.h"
#include "fleetdesk/views/device_list_widget.h"
#include "prefstore/prefstore_api.h"
#include "qt_console_fixture.h"
#include "testsupport/recording_opener.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Message boxes answered OK, file dialogs from a script (Cancel when it is empty), every
// modal dialog closed as it comes up, its kind noted.
class CommandInteraction : public TestInteraction {
 public:
  // Hands out the scripted paths in order, one per call. An empty string in the script counts as
  // Cancel too, but is still used up.
  bool ChooseFile(const winkit::FileDialogRequest&, std::string* path) override {
    if (files.empty()) return false;
    *path = files.front();
    files.pop_front();
    return !path->empty();
  }
  // Notes the kind first, so the list shows the order in which dialogs were opened, and starts the
  // closer before the dialog runs, because control does not come back here until the dialog has
  // ended.
  int RunModal(winkit::DialogController& dialog) override {
    kinds.push_back(dialog.Kind());
    // Closed as soon as it shows, as a person pressing Cancel.
    auto* closer = new QTimer;
    // Fires every 20 ms until a modal QDialog is active, since the dialog is not up yet when the
    // timer starts.
    closer->setInterval(20);
    QObject::connect(closer, &QTimer::timeout, [closer] {
      if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        closer->stop();
        // Deleted later because this code runs inside the timer's own signal.
        closer->deleteLater();
        shown->reject();
      }
    });
    closer->start();
    return TestInteraction::RunModal(dialog);
  }
  std::deque<std::string> files;
  std::vector<std::string> kinds;
};

class QtCommandsTest : public QtConsoleFixture {
 protected:
  // Runs once for the suite. The application comes first because Qt widgets need it, and the views
  // and areas are registered before a test starts a console.
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
    views::RegisterLogSettingsViews();
    views::RegisterSearchViews();
    views::RegisterDiscoverySettingsViews();
    views::RegisterPreferencesViews();
    views::RegisterCommandViews();
    InstallSearchArea();
    InstallViewCommands();
  }
  void SetUp() override {
    QtConsoleFixture::SetUp();
    // The fixture's own interaction is dropped before this test's is put in place, so the two do
    // not overlap. The opener, the list and the preference are also set up here, ahead of
    // StartWindows.
    use_qt_.reset();
    use_commands_ = std::make_unique<winkit::ScopedInteraction>(ui_commands_);
    opener_log_ = InstallPath("opened.log");
    UseRecordingConfigurator();
    testsupport::UseRecordingOpener(InstallPath("opener.sh"), opener_log_);
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  }
  void TearDown() override {
    unsetenv("PELORIN_OPENER");
    // Both interactions let go of the window before it is destroyed, so neither keeps a pointer to
    // it. The windows then go before the app, and the scoped interaction before the base class
    // cleans up.
    ui_commands_.SetParentWindow(nullptr);
    interaction_.SetParentWindow(nullptr);
    windows_.reset();
    if (app_) app_->ExitInstance();
    app_.reset();
    use_commands_.reset();
    QtConsoleFixture::TearDown();
  }
  void StartWindows() {
    Start();
    // Possible only after Start(), which creates the window.
    ui_commands_.SetParentWindow(windows_->Window());
  }

  views::DeviceListWidget& List() { return *Window().List(); }
  const DeviceListRow& RowAt(int item) {
    // An item is a position in the shown list; Items() turns it into an index into the document's
    // rows. The reference is good only while those rows stay as they are.
    return Window().Document().Rows()[Window().ListView().Items()[static_cast<size_t>(item)]];
  }
  // Selects, as a person's clicks would, the items whose rows pass (at most count).
  std::vector<const DeviceListRow*> Select(const std::function<bool(const DeviceListRow&)>& pass,
                                           size_t count = 1000) {
    // Starts from an empty selection, so a second call replaces the first. Fewer than count rows
    // are returned if not enough pass.
    List().clearSelection();
    std::vector<const DeviceListRow*> rows;
    for (int item = 0; item < List().Model()->rowCount() && rows.size() < count; ++item) {
      if (!pass(RowAt(item))) continue;
      // Adds whole rows to the selection, so the rows picked earlier in the loop stay selected.
      List().selectionModel()->select(List().Model()->index(item, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
      rows.push_back(&RowAt(item));
    }
    return rows;
  }
  int ItemOf(const std::function<bool(const DeviceListRow&)>& pass) {
    for (int item = 0; item < List().Model()->rowCount(); ++item)
      if (pass(RowAt(item))) return item;
    // No row passes; callers here use the result as an index, so they rely on a list that holds
    // such a row.
    return -1;
  }
  static bool Ready(const DeviceListRow& row) { return IsUsable(row); }
  bool WaitForCalls(const std::string& begin, size_t count) {
    // Waits for at least this many lines that begin so. The lines add up over a test, so a later
    // wait must include the earlier ones.
    return WaitFor([&] { return StubCalls(begin).size() >= count; }, 10000);
  }

  CommandInteraction ui_commands_;
  std::unique_ptr<winkit::ScopedInteraction> use_commands_;
  std::string opener_log_;
};

// One menu entry with the selection it needs and the traces it should leave. A case with neither
// dialog nor line only checks that the entry is enabled and can be triggered; its messages are
// checked after the loop.
struct MenuCase {
  int command;
  enum Selection { kNone, kOneReady, kThreeReady, kSilentAndReady } selection;
  const char* dialog;      // the modal dialog it opens; null: none
  const char* stub_line;   // the start of a stand-in line it leaves; null: none
};

TEST_F(QtCommandsTest, EveryCommandOfTheTableRunsFromItsMenuEntry) {
  // Without an unconfigured row in the list, the Setup entry would be disabled and its case would
  // fail.
  WriteList({{"192.0.0.192", TestMac(9), 1, "", 0, 0}});   // one unconfigured row
  StartWindows();
  const std::string job = InstallPath("job.prn");
  std::ofstream(job) << "x";
  // The order counts: the messages compared after the loop are expected in the order of these
  // entries, so moving the delete, reset or view cases changes that list.
  const MenuCase cases[] = {
      {kCmdAddDevices, MenuCase::kNone, "add-device", nullptr},
      {kCmdSetupUnconfigured, MenuCase::kNone, "unconfigured-list", nullptr},
      {kCmdConfigureDevice, MenuCase::kThreeReady, nullptr, "unitconf-id "},
      {kCmdDiscoverySettings, MenuCase::kNone, "discovery-settings", nullptr},
      {kCmdNotificationSettings, MenuCase::kNone, "notification-settings", nullptr},
      {kCmdLogSettings, MenuCase::kNone, "log-settings", nullptr},
      {kCmdPreferences, MenuCase::kNone, "preferences", nullptr},
      {kCmdLogRefresh, MenuCase::kNone, "log-progress", nullptr},
      {kCmdAddLoggingDevice, MenuCase::kOneReady, "log-progress", nullptr},
      {kCmdDeleteLoggingDevice, MenuCase::kSilentAndReady, nullptr, nullptr},
      {kCmdResetLog, MenuCase::kNone, nullptr, nullptr},
      {kCmdViewDeviceLog, MenuCase::kOneReady, nullptr, nullptr},
      {kCmdViewNetworkDevicesLog, MenuCase::kNone, nullptr, nullptr},
      {kCmdViewLocalDevicesLog, MenuCase::kNone, nullptr, nullptr},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.command);
    switch (c.selection) {
      case MenuCase::kNone: List().clearSelection(); break;
      case MenuCase::kOneReady: Select(Ready, 1); break;
      case MenuCase::kThreeReady: Select(Ready, 3); break;
      case MenuCase::kSilentAndReady:
        // Select() clears the selection first, so the ready row is added directly instead of
        // through a second call. Together they show that deleting a logging device allows a silent
        // row.
        Select([](const DeviceListRow& r) { return (r.status_flags & kStatusNoAnswer) != 0; }, 1);
        List().selectionModel()->select(List().Model()->index(ItemOf(Ready), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    }
    QAction* action = Window().Action(c.command);
    ASSERT_NE(action, nullptr);
    // Triggering a disabled action does nothing in Qt, so without this check a wrongly disabled
    // entry could pass the cases that expect no trace.
    ASSERT_TRUE(action->isEnabled());
    // Remembers how many dialogs came before. The entry at this index is then the first one this
    // command opened, even if others follow it.
    const size_t kinds = ui_commands_.kinds.size();
    action->trigger();
    if (c.dialog != nullptr) {
      ASSERT_GT(ui_commands_.kinds.size(), kinds);
      EXPECT_EQ(ui_commands_.kinds[kinds], c.dialog);
    }
    if (c.stub_line != nullptr) {
      EXPECT_TRUE(WaitForCalls(c.stub_line, 1)) << c.stub_line;
    }
  }
  // The loop waited for one line only; three selected devices must leave three.
  EXPECT_TRUE(WaitForCalls("unitconf-id ", 3));
  // Each log confirmation once, then the device log: no log to show, whether the add was
  // cancelled in time (not a log device) or not (no data yet), said alone; the two reports
  // are empty.
  EXPECT_EQ(ui_commands_.messages,
            (std::vector<std::string>{"MES010030005", "MES010030010", "MES000070076", "MES000070076",
                                      "MES000070076"}));

  // The toolbar follows the selection: one silent row disables Configure Device.
  Select([](const DeviceListRow& r) { return (r.status_flags & kStatusNoAnswer) != 0; }, 1);
  EXPECT_FALSE(Window().Action(kCmdConfigureDevice)->isEnabled());
  EXPECT_TRUE(Window().Action(kCmdRefreshSelected)->isEnabled());

  // Export Device List from the File menu.
  ui_commands_.files.push_back(InstallPath("list.csv"));
  // The export asks for its target through ChooseFile, which answers with the path queued just
  // before.
  Window().Action(kCmdExportDeviceList)->trigger();
  EXPECT_TRUE(std::filesystem::exists(InstallPath("list.csv")));

  // Refresh Devices (Selected) starts the real pollstat; Delete Device takes the rows away.
  Select(Ready, 2);
  Window().Action(kCmdRefreshSelected)->trigger();
  EXPECT_FALSE(Window().Action(kCmdDeleteDevice)->isEnabled());   // a check runs
  // Waits for the end of the run and of the rebuilding of the list, so the row count taken next is
  // stable.
  ASSERT_TRUE(WaitFor([this] { return !Window().Frame().OwnRunActive() && !Window().Document().IsBuilding(); },
                      60000));
  const int rows = List().Model()->rowCount();
  // Selected anew, because the rows chosen before the check may have been replaced while the list
  // was rebuilt.
  Select(Ready, 2);
  ASSERT_TRUE(Window().Action(kCmdDeleteDevice)->isEnabled());
  Window().Action(kCmdDeleteDevice)->trigger();
  // Compared with the count taken before the deletion: exactly two rows fewer, one for each
  // selected device.
  ASSERT_TRUE(WaitFor([&] { return List().Model()->rowCount() == rows - 2; }, 60000));
}

TEST_F(QtCommandsTest, ContextMenuDoubleClickAndDrops) {
  StartWindows();
  // Configure Device, named for several devices, from the context menu.
  const std::vector<const DeviceListRow*> ready = Select(Ready, 2);
  // Scheduled before the event is sent, because an open menu can hold control in its own loop
  // until it is closed, and only a timer gets to run there.
  QTimer::singleShot(100, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed ASSERT inside a lambda leaves only the lambda, so the test goes on to the wait that
    // follows.
    ASSERT_NE(menu, nullptr);
    QAction* configure = nullptr;
    // Found by its plural text, which the rule sets only when two or more rows are selected. This
    // checks the wording along with the entry.
    for (QAction* action : menu->actions())
      if (action->text() == winkit::qt::ToQString(winkit::GetCatalogString("CTL000020405"))) configure = action;
    ASSERT_NE(configure, nullptr);
    EXPECT_TRUE(configure->isEnabled());
    configure->trigger();
    menu->close();
  });
  QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5), List().viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(List().viewport(), &context);
  ASSERT_TRUE(WaitForCalls("unitconf-id ", 2));
  // Compares the whole list, so an extra call, a missing one or another order of the two devices
  // fails.
  EXPECT_EQ(StubCalls("unitconf-id "), (std::vector<std::string>{"unitconf-id " + ready[0]->device_id,
                                                                  "unitconf-id " + ready[1]->device_id}));

  // A double-click on a ready row configures the selection: that row.
  const int item = ItemOf(Ready);
  // Cleared so that the clicks alone decide the selection; otherwise the two rows from before
  // could be configured again.
  List().clearSelection();
  const QRect cell = List().visualRect(List().Model()->index(item, 0));
  // A single click selects the row before the double-click acts on it.
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, cell.center());
  // Two lines came from the context menu, so the third belongs to this double-click.
  ASSERT_TRUE(WaitForCalls("unitconf-id ", 3));
  EXPECT_EQ(StubCalls("unitconf-id ").back(), "unitconf-id " + RowAt(item).device_id);

  // Drops: firmware in capitals and two files are refused; a link to a print file sends it.
  const std::string job = InstallPath("job.prn"), firmware = InstallPath("FW.BLF"), link = InstallPath("job-link");
  std::ofstream(job) << "x";
  std::ofstream(firmware) << "x";
  std::filesystem::create_symlink(job, link);
  // Plays a drag as enter, move and drop over the ready row's cell, and stops at the first event
  // that is not accepted. A true result means that the drop was delivered; whether a file was sent
  // shows in the sender's record.
  auto drag = [&](const std::vector<std::string>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
    data.setUrls(urls);
    const QPoint at = cell.center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &drop);
    return true;
  };
  std::vector<std::string> sent;
  // The sender holds a reference to the local vector, so it must be removed before the test ends.
  // Each call adds one line: the path, then name and address of each target joined by a slash.
  SetFileSender([&sent](const std::vector<FileSendTarget>& targets, const std::string& path) {
    std::string line = path;
    for (const FileSendTarget& t : targets) line += " " + t.first + "/" + t.second;
    sent.push_back(line);
  });
  EXPECT_FALSE(drag({firmware}));
  // Both names lead to the same file, yet two entries are still refused.
  EXPECT_FALSE(drag({job, link}));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(drag({link}));
  SetFileSender(nullptr);
  // The sent path is that of the real file and not of the link, and the only target is the row
  // under the pointer.
  EXPECT_EQ(sent, std::vector<std::string>{std::filesystem::canonical(job).string() + " " + RowAt(item).node_name +
                                           "/" + RowAt(item).ipv4});
}

}  // namespace
}  // namespace fleetdesk_test
