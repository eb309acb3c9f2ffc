// The transfer commands in the Qt console offscreen, over the fleet's list: KDX Enable from
// the menu over the fleet through the licence, the password and the enabling (the print sink
// marks the multifunction devices enabled); Edit Address Book from the context menu; an
// address book downloaded from one multifunction device into an RMS file and uploaded into
// two others through the add-on and the devices' web interface.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/commands/views/command_views.h"
#include "address_book_support.h"
#include "fleetdesk/transfer/address_book_dialogs.h"
#include "fleetdesk/transfer/kdx.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/transfer/transfer_views.h"
#include "platform/registry.h"
#include "fleetdesk/views/device_list_widget.h"
#include "kdx_fleet_support.h"
#include "print_sink.h"
#include "qt_console_fixture.h"
#include "web_devices.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

class QtTransferTest : public QtConsoleFixture {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
    views::RegisterCommandViews();
    InstallViewCommands();
    views::RegisterTransferViews();
    InstallTransferCommands();
  }
  void SetUp() override {
    QtConsoleFixture::SetUp();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "KDX Enable supported", 1),
              plat::kRegOk);
    UseFleetList();
    Start();
  }
  // Selects the shown item of the address; false when the list does not show it.
  bool Select(const std::string& address) {
    CfleetdeskView& view = Window().ListView();
    for (size_t item = 0; item < view.Items().size(); ++item) {
      if (Window().Document().Rows()[view.Items()[item]].ipv4 != address) continue;
      view.SetSelected(item, true);
      // Opening a menu brings its entries' states up to date.
      for (QMenu* menu : Window().findChildren<QMenu*>()) emit menu->aboutToShow();
      return true;
    }
    return false;
  }
  // Runs the context menu's entry of that text over the selection; false when the menu did
  // not show it enabled.
  bool FromContextMenu(const char* message_id) {
    bool triggered = false;
    QTimer::singleShot(0, [&] {
      WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      const QString text = QString::fromStdU16String(winkit::GetCatalogString(message_id));
      for (QAction* action : menu->actions()) {
        if (action->text() != text || !action->isEnabled()) continue;
        triggered = true;
        menu->close();
        action->trigger();
        return;
      }
      menu->close();
    });
    QWidget* list = Window().List()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list, &event);
    return triggered;
  }
  // The multifunction device's row, which exchanges address books and asks for its password.
  const DeviceListRow* MfpRow() {
    for (const DeviceListRow& row : Window().Document().Rows())
      if (row.ipv4 == Fleet().Of("mfp").address) return &row;
    return nullptr;
  }

  // Plays the person without blocking the window thread: every 50 ms, when the next expected
  // dialog is the active modal one, types into its password box (if any), takes its first
  // choice (the licence's accept button) and clicks OK once the dialog has finished its work;
  // a step of kind "file" picks the path in the file dialog.
  struct Script {
    std::vector<std::pair<std::string, QString>> steps;   // kind, typed text
    size_t done = 0;
    // Looks at the dialog once its work is done, just before OK closes it.
    std::function<void(winkit::qt::DialogView&)> beforeOk;
    QTimer timer;
    explicit Script(std::vector<std::pair<std::string, QString>> expected) : steps(std::move(expected)) {
      QObject::connect(&timer, &QTimer::timeout, [this] { Step(); });
      timer.start(50);
    }
    void Step() {
      if (done == steps.size()) return;
      if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          files != nullptr && files->isVisible() && steps[done].first == "file") {
        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"); name != nullptr)
          name->setText(steps[done].second);
        ++done;
        QMetaObject::invokeMethod(files, "accept");
        return;
      }
      auto* view = dynamic_cast<winkit::qt::DialogView*>(QApplication::activeModalWidget());
      if (view == nullptr || !view->isVisible() || view->Controller()->Kind() != steps[done].first) return;
      if (auto* edit = view->findChild<QLineEdit*>(); edit != nullptr && !steps[done].second.isEmpty()) {
        edit->setText(steps[done].second);
        emit edit->textEdited(steps[done].second);
      }
      if (auto* upload = dynamic_cast<CAddressBookUploadDlg*>(view->Controller()); upload != nullptr && upload->running)
        return;
      if (auto* enabling = dynamic_cast<CKdxEnablingDlg*>(view->Controller()); enabling != nullptr && !enabling->Finished())
        return;
      if (auto* choice = view->findChild<QRadioButton*>(); choice != nullptr && !choice->isChecked()) choice->click();
      QPushButton* ok = ButtonNamed(view, "OK");
      if (ok == nullptr || !ok->isVisible() || !ok->isEnabled()) return;
      if (beforeOk) beforeOk(*view);
      ++done;
      ok->click();
    }
  };
};

TEST_F(QtTransferTest, KdxEnableOverTheFleetEnablesTheMultifunctionDevicesAndListsTheOthers) {
  const std::vector<testfleet::Device> mfps = FleetMfps();
  KdxDevicesHeld held(mfps);
  std::vector<std::pair<std::string, std::string>> listeners;
  std::vector<std::string> addresses;
  for (const auto& d : Fleet().devices) addresses.push_back(d.address);
  for (const auto& d : Fleet().v3_only) addresses.push_back(d.address);
  for (const std::string& a : addresses) listeners.push_back({a, "store"});
  PrintSink sink(InstallPath("sink"), listeners);
  ASSERT_TRUE(sink.ok());
  addresses.push_back(Fleet().silent_address);
  for (const std::string& a : addresses) ASSERT_TRUE(Select(a)) << a;
  QAction* kdx = Window().Action(kCmdKdxEnable);
  ASSERT_NE(kdx, nullptr);
  std::map<std::string, std::u16string> results;
  Script script({{"kdx-licence", {}}, {"kdx-password", "mfpadmin"}, {"kdx-enabling", {}}});
  // The rows are read when the run has finished, just before the person closes the dialog.
  script.beforeOk = [&](winkit::qt::DialogView& view) {
    auto* enabling = dynamic_cast<CKdxEnablingDlg*>(view.Controller());
    if (enabling == nullptr) return;
    for (int row = 0; row < static_cast<int>(enabling->list.items.size()); ++row)
      results[winkit::Narrow(enabling->list.Text(row, 1))] = enabling->list.Text(row, 2);
  };
  kdx->trigger();
  EXPECT_EQ(script.done, 3u);
  ASSERT_EQ(results.size(), addresses.size());
  for (const auto& d : Fleet().devices) {
    const char* expected = d.personality == "mfp" ? "PRO000161120" : "MES000240013";
    EXPECT_EQ(results[d.address], winkit::GetCatalogString(expected)) << d.address << " " << d.personality;
  }
  EXPECT_EQ(results[Fleet().v3_only.at(0).address], winkit::GetCatalogString("PRO000161120"));
  EXPECT_EQ(results[Fleet().silent_address],
            winkit::FormatText(winkit::GetCatalogString("MES000161115"), {winkit::GetCatalogString("MES000161112")}));
  // The multifunction devices received the enabling file and now read 2.
  for (const auto& d : mfps) {
    EXPECT_EQ(sink.KdxMark(d.address), 0) << d.address;
    KdxDevice device(ListedDeviceId(d.address), "", d.address, d.model);
    EXPECT_EQ(device.CheckDevice(), kKdxAlreadyEnabled) << d.address;
  }
  EXPECT_FALSE(sink.Connected(Fleet().Of("printer").address));
  EXPECT_TRUE(interaction_.messages.empty());
}

TEST_F(QtTransferTest, EditAddressBookFromTheContextMenuStartsTheRemoteSetup) {
  const std::string log = InstallPath("addon-calls.log");
  setenv("PELORIN_ADDRBOOKEDIT_LOG", log.c_str(), 1);
  const DeviceListRow* target = MfpRow();
  ASSERT_NE(target, nullptr);
  ASSERT_GE(target->address_book_kind, 1);
  ASSERT_TRUE(Select(target->ipv4));
  Script script({{std::string("confirm-password"), QString("mfpadmin")}});
  const bool triggered = FromContextMenu("CTL000020407");
  EXPECT_TRUE(triggered);
  EXPECT_EQ(script.done, 1u);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(log); }, 20000));
  std::ifstream in(log);
  std::string line;
  std::getline(in, line);
  unsetenv("PELORIN_ADDRBOOKEDIT_LOG");
  // The password went on standard input: "/NOPWDGUI", never the password itself.
  EXPECT_EQ(line.substr(0, 5), "pipe\t");
  EXPECT_EQ(line.find("mfpadmin"), std::string::npos);
  const std::vector<std::string> args = plat::SplitCommandLine(line.substr(5));
  EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()),
            (std::vector<std::string>{"IPD", target->ipv4, target->model_name, "/INITSEL", "2", "/NOPWDGUI"}));
}

TEST_F(QtTransferTest, AnAddressBookDownloadedFromOneDeviceIsUploadedIntoTwoOthers) {
  const testfleet::Device source = Fleet().Of("mfp"), first = Fleet().Of("mfp", 1), second = Fleet().Of("mfp", 2);
  std::vector<webtest::SimDevice> sims;
  for (const auto* d : {&source, &first, &second}) {
    webtest::SimDevice sim;
    sim.address = d->address;
    sim.password = "mfpadmin";
    sim.serial = d->serial;
    sim.kinds = {0};
    sim.entries = d == &source ? 40 : 2;
    sims.push_back(sim);
  }
  webtest::WebDevices web(sims);
  ASSERT_TRUE(web.ok());
  ASSERT_NE(web.Data(source.address, 0), web.Data(first.address, 0));
  const QString book = QString::fromStdString(InstallPath("office.RMS"));
  ASSERT_TRUE(Select(source.address));
  {
    Script script({{"file", book}, {"confirm-password", "mfpadmin"}});
    QAction* download = Window().Action(kCmdDownloadAddressBook);
    ASSERT_NE(download, nullptr);
    download->trigger();
    EXPECT_EQ(script.done, 2u);
  }
  EXPECT_EQ(interaction_.messages, (std::vector<std::string>{"PRO000100152"}));
  ASSERT_TRUE(std::filesystem::exists(book.toStdString()));
  for (size_t item = 0; item < Window().ListView().Items().size(); ++item) Window().ListView().SetSelected(item, false);
  ASSERT_TRUE(Select(first.address));
  ASSERT_TRUE(Select(second.address));
  {
    Script script({{"file", book}, {"confirm-password", "mfpadmin"}, {"address-book-upload", {}}});
    EXPECT_TRUE(FromContextMenu("CTL000020419"));
    EXPECT_EQ(script.done, 3u);
  }
  EXPECT_EQ(web.Data(first.address, 0), web.Data(source.address, 0));
  EXPECT_EQ(web.Data(second.address, 0), web.Data(source.address, 0));
  EXPECT_EQ(interaction_.messages, (std::vector<std::string>{"PRO000100152"}));
}

}  // namespace
}  // namespace fleetdesk_test
