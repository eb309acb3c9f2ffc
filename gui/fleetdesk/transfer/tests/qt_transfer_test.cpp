// The transfer commands in the Qt console offscreen, over the fleet's list: KDX Enable from
// the menu on the multifunction device through the licence, the password and the enabling,
// and Edit Address Book from the context menu through the device password prompt.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/transfer/views/transfer_views.h"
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
  // Plays the person without blocking the window thread: every 50 ms, when the next expected
  // dialog is the active modal one, types into its password box (if any) and clicks OK.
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
  // The multifunction device exchanges address books and asks for its own password.
  const DeviceListRow* target = nullptr;
  for (const DeviceListRow& row : Window().Document().Rows())
    if (row.ipv4 == Fleet().Of("mfp").address) target = &row;
  ASSERT_NE(target, nullptr);
  ASSERT_GE(target->address_book_kind, 1);
  ASSERT_TRUE(Select(target->ipv4));
  Script script({{std::string("confirm-password"), QString("mfpadmin")}});
  bool triggered = false;
  QTimer::singleShot(0, [&] {
    WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    const QString text = QString::fromStdU16String(winkit::GetCatalogString("CTL000020407"));
    for (QAction* action : menu->actions()) {
      if (action->text() != text || !action->isEnabled()) continue;
      triggered = true;
      action->trigger();
      menu->close();
      return;
    }
    menu->close();
  });
  QWidget* list = Window().List()->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(list, &event);
  EXPECT_TRUE(triggered);
  EXPECT_EQ(StubCalls("RunRemoteSetup"),
            (std::vector<std::string>{"RunRemoteSetup " + target->ipv4 + " " + target->model_name + " password=given"}));
  EXPECT_EQ(script.done, 1u);
}

}  // namespace
}  // namespace fleetdesk_test
