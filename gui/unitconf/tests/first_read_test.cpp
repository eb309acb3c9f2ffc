// The configurator's first read with the real Qt interaction, offscreen: the program's
// windows over the fleet, the first read started by the frame's timers, and every message box
// a real QMessageBox that the test reads and answers as a person would. A box the first read's
// worker raises is made on the window thread: a box made elsewhere, or any warning of Qt's,
// fails the test. A switched-off device, the SNMP components failing, a status check that
// cannot run, a printer whose panel column is followed by a long maker object, and SIGTERM
// while the switched-off device's box is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "unitconf/shell/catalog_text.h"
#include "window_fleet.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/termination.h"

namespace unitconf::testing_fleet {
namespace {

// Qt's warnings while a test runs (a box parented across threads, a recursive repaint, and
// the window layer's own refusal of a box asked for from a worker).
std::mutex g_warnings_lock;
std::vector<std::string> g_warnings;

void NoteWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // The offscreen platform's note on every box it places is no fault of the program's.
  if (text.contains("propagateSizeHints")) return;
  std::lock_guard<std::mutex> hold(g_warnings_lock);
  g_warnings.push_back(text.toStdString());
}

// The person at the screen: every message box that opens is read and answered with its
// escape button (OK for the boxes of a first read). `onBox` may answer instead.
class BoxReader {
 public:
  BoxReader() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(10);
  }
  std::vector<std::u16string> texts;
  int madeElsewhere = 0;
  std::function<void(QMessageBox*)> onBox;

 private:
  void Look() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || seen_.count(box) != 0 || !box->isVisible()) continue;
      seen_.insert(box);
      if (box->thread() != qApp->thread()) {
        ++madeElsewhere;   // not to be touched from here
        continue;
      }
      texts.push_back(winkit::qt::FromQString(box->text()));
      if (onBox) {
        onBox(box);
      } else if (QAbstractButton* button = box->escapeButton()) {
        button->click();
      }
    }
  }
  QTimer timer_;
  std::set<QWidget*> seen_;
};

// The catalog's text of a message id as a box shows it.
std::u16string Text(const char* id) { return GetCatalogString(id); }

// The third panel line of the fleet's printer "longnext" (300 bytes, sim/README.md) as its
// record file holds it, of which the configurator keeps the first 256 bytes.
std::string LongPanelLineKept() {
  const std::string line =
      testfleet::RecordValue(testfleet::TestFleet().Field("longnext"), "1.3.6.1.2.1.43.16.5.1.2.1.3");
  EXPECT_EQ(line.size(), 300u);
  return line.substr(0, 256);
}

class FirstReadTest : public WindowFleetListTest {
 protected:
  bool ListsFieldDevices() const override { return true; }
  void SetUp() override {
    WindowFleetListTest::SetUp();
    previous_ = qInstallMessageHandler(NoteWarning);
    std::lock_guard<std::mutex> hold(g_warnings_lock);
    g_warnings.clear();
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    WindowFleetListTest::TearDown();
  }
  static std::vector<std::string> Warnings() {
    std::lock_guard<std::mutex> hold(g_warnings_lock);
    return g_warnings;
  }

  // A device the list holds but that does not answer (switched off): another maker's
  // printer, which needs no password, at the fleet's silent address.
  DeviceRecord ListSwitchedOffDevice() {
    void* roster = plat::LoadLibraryByName("rosterlib");
    EXPECT_NE(roster, nullptr);
    if (roster == nullptr) return {};
    auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
    auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
    auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
    const uint8_t mac[6] = {0x02, 0x00, 0x5e, 0x10, 0x20, 0x30};
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    EXPECT_EQ(open(owner, &opened), 0);
    EXPECT_GE(add(kKindOtherMaker, mac, fleet_.silent_address.c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(close(1, owner), 0);
    plat::FreeLibraryModule(roster);
    list_ = ReadList();
    for (const DeviceRecord& r : list_) {
      if (std::memcmp(r.macAddress, mac, sizeof mac) == 0) return r;
    }
    ADD_FAILURE() << "the switched-off device was not listed";
    return {};
  }
  const DeviceRecord& FieldRecord(const char* personality) {
    const DeviceRecord* record = Find(fleet_.Field(personality));
    EXPECT_NE(record, nullptr) << personality;
    static DeviceRecord none{};
    return record != nullptr ? *record : none;
  }

  static constexpr uint8_t kKindOtherMaker = 4;
  winkit::qt::QtInteraction qt_;
  winkit::ScopedInteraction use_qt_{qt_};
  QtMessageHandler previous_ = nullptr;
};

// A first read that fails shows its boxes on the window thread, in order, and the
// configurator closes; one that meets a long maker object after the panel column opens.
TEST_F(FirstReadTest, EachKindOfFirstReadBoxIsMadeOnTheWindowThread) {
  // Its window closes at the end of each run; the test's application goes on.
  qApp->setQuitOnLastWindowClosed(false);
  const DeviceRecord switched_off = ListSwitchedOffDevice();
  ConsoleWalkEnds components_fail(snmp_, -2);
  struct Case {
    const char* name;
    DeviceRecord device;
    SnmpWrapper* snmp;           // null: the fleet's manager
    bool pollstatMissing;
    std::vector<std::u16string> boxes;
    bool opens;
  } cases[] = {
      {"switched off", switched_off, nullptr, false, {Text("MES000010101"), Text("PRO000100037")}, false},
      {"SNMP components fail", Listed("printer"), &components_fail, false,
       {Text("PRO000000100"), Text("PRO000100037")}, false},
      {"status check cannot run", Listed("printer", 1), nullptr, true,
       {Text("PRO000100026"), Text("PRO000100037")}, false},
      {"long maker object after the panel", FieldRecord("longnext"), nullptr, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxReader person;
    std::unique_ptr<ScopedSeam<SnmpWrapper>> use_snmp;
    if (c.snmp != nullptr) use_snmp = std::make_unique<ScopedSeam<SnmpWrapper>>(*c.snmp);
    SetStatusCheckProgram(install_.Path(c.pollstatMissing ? "no-such-pollstat" : "pollstat"));
    CunitconfApp app;
    ScopedSeam<ShellServices> use_app(app);
    views::ProgramWindows windows(app, requests_);
    ASSERT_TRUE(app.InitInstance("-d|" + DeviceIdOf(c.device) + "|", windows));
    CMainFrame& frame = windows.Window()->Frame();
    CunitconfDoc& doc = *windows.Document();
    if (c.opens) {
      ASSERT_TRUE(WaitFor([&] { return !frame.Busy() && !doc.WorkerExists() && !doc.Root()->children.empty(); },
                          120000));
      EXPECT_FALSE(windows.Window()->Closed());
      // The walk kept the long line of the column cut to 256 bytes and ended at the long
      // object after it, without a word.
      ASSERT_EQ(doc.consoleLines.size(), 3u);
      EXPECT_EQ(doc.consoleLines[0], "Ready");
      EXPECT_EQ(doc.consoleLines[2], LongPanelLineKept());
      EXPECT_EQ(doc.consoleLineCount, 3);
      windows.Window()->close();
    } else {
      ASSERT_TRUE(WaitFor([&] { return windows.Window()->Closed() && !doc.WorkerExists(); }, 180000));
    }
    EXPECT_EQ(person.texts, c.boxes);
    EXPECT_EQ(person.madeElsewhere, 0);
    windows.Destroy();
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

// SIGTERM (a logout, `kill`) while the switched-off device's box is open closes the
// configurator as the program runs it: the box ends with the window, the worker that waited
// for it ends, and the windows go.
TEST_F(FirstReadTest, TerminationWhileTheFirstReadsBoxIsOpenEndsTheProgram) {
  const DeviceRecord switched_off = ListSwitchedOffDevice();
  qApp->setQuitOnLastWindowClosed(true);
  ASSERT_TRUE(app_.InitInstance("-d|" + DeviceIdOf(switched_off) + "|", windows_));
  QPointer<QWidget> window = windows_.Window();
  ASSERT_TRUE(winkit::qt::CloseOnTermination([window] { if (window) window->close(); }));
  BoxReader person;
  bool terminated = false;
  person.onBox = [&](QMessageBox*) {
    terminated = true;
    std::raise(SIGTERM);
  };
  // A program that never ends fails here instead of hanging the suite.
  QTimer::singleShot(240000, qApp, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(terminated);
  EXPECT_EQ(person.texts, std::vector<std::u16string>{Text("MES000010101")});
  EXPECT_TRUE(windows_.Window()->Closed());
  windows_.Destroy();   // waits for the worker: it was not left waiting for its box
  EXPECT_EQ(app_.ExitInstance(), 0);
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

}  // namespace
}  // namespace unitconf::testing_fleet
