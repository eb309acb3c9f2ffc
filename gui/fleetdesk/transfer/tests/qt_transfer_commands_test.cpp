// The transfer commands in the Qt console offscreen, over the fleet's list: KDX Enable from
// the menu on the multifunction device through the licence, the password and the enabling,
// Edit and Upload Address Book from the context menu and Download from the menu, through
// the file dialogs and the device password prompt.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <fstream>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/transfer/transfer_views.h"
#include "platform/registry.h"
#include "fleetdesk/views/device_list_widget.h"
#include "qt_console_fixture.h"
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
  // dialog is the active modal one, types into its password box (if any) and clicks OK; a
  // step of kind "file" picks the path in the file dialog.
  struct Script {
    std::vector<std::pair<std::string, QString>> steps;   // kind, typed text
    size_t done = 0;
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
      if (view == nullptr || !view->isVisible() || view->Controller().Kind() != steps[done].first) return;
      if (auto* edit = view->findChild<QLineEdit*>(); edit != nullptr && !steps[done].second.isEmpty()) {
        edit->setText(steps[done].second);
        emit edit->textEdited(steps[done].second);
      }
      QPushButton* ok = ButtonNamed(view, "OK");
      if (ok == nullptr) return;
      ++done;
      ok->click();
    }
  };
};

TEST_F(QtTransferTest, KdxEnableFromTheMenuShowsTheLicenceThenEnables) {
  ASSERT_TRUE(Select(Fleet().Of("mfp").address));
  QAction* kdx = Window().Action(kCmdKdxEnable);
  ASSERT_NE(kdx, nullptr);
  Script script({{"kdx-licence", {}}, {"kdx-password", "solution"}, {"kdx-enabling", {}}});
  kdx->trigger();
  EXPECT_EQ(script.done, 3u);
  const auto calls = StubCalls("CKdxEnablingDlg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("devices=1 | password=given | " + Fleet().Of("mfp").address), std::string::npos)
      << calls[0];
  EXPECT_TRUE(interaction_.messages.empty());
}

TEST_F(QtTransferTest, EditAddressBookFromTheContextMenu) {
  const DeviceListRow* target = MfpRow();
  ASSERT_NE(target, nullptr);
  ASSERT_GE(target->address_book_kind, 1);
  ASSERT_TRUE(Select(target->ipv4));
  Script script({{std::string("confirm-password"), QString("mfpadmin")}});
  const bool triggered = FromContextMenu("CTL000020407");
  EXPECT_TRUE(triggered);
  EXPECT_EQ(StubCalls("RunRemoteSetup"),
            (std::vector<std::string>{"RunRemoteSetup " + target->ipv4 + " " + target->model_name + " password=given"}));
  EXPECT_EQ(script.done, 1u);
}

TEST_F(QtTransferTest, DownloadAddressBookFromTheMenuAndUploadFromTheContextMenu) {
  const DeviceListRow* target = MfpRow();
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(Select(target->ipv4));
  const QString book = QString::fromStdString(InstallPath("office.RMS"));
  {
    Script script({{"file", book}, {"confirm-password", "mfpadmin"}, {"address-book-download", {}}});
    QAction* download = Window().Action(kCmdDownloadAddressBook);
    ASSERT_NE(download, nullptr);
    download->trigger();
    EXPECT_EQ(script.done, 3u);
  }
  const auto downloads = StubCalls("CAddressBookDownloadDlg");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_NE(downloads[0].find("rmd=0 | path=" + book.toStdString() + " | password=given"), std::string::npos)
      << downloads[0];
  // The upload reads an existing file.
  std::ofstream(book.toStdString()) << "book\n";
  {
    Script script({{"file", book}, {"confirm-password", "mfpadmin"}, {"address-book-upload", {}}});
    EXPECT_TRUE(FromContextMenu("CTL000020419"));
    EXPECT_EQ(script.done, 3u);
  }
  const auto uploads = StubCalls("CAddressBookUploadDlg");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_NE(uploads[0].find("devices=1 | " + target->ipv4 + " " + target->node_name + " " + target->model_name +
                            " password=given"),
            std::string::npos)
      << uploads[0];
  EXPECT_TRUE(interaction_.messages.empty());
}

}  // namespace
}  // namespace fleetdesk_test
