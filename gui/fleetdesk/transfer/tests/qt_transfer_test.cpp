// The transfer commands in the Qt console offscreen, over the fleet's list: KDX Enable from
// the menu on the multifunction device through the licence, the password and the enabling,
// and Edit Address Book from the context menu.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/transfer/views/transfer_views.h"
#include "platform/registry.h"
#include "qt_console_fixture.h"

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
      return true;
    }
    return false;
  }
  // Clicks OK of the next dialog of the kind, after typing into its password box if any.
  bool Confirm(const char* kind, const QString& typed = {}) {
    winkit::qt::DialogView* view = WaitForModal(kind);
    if (view == nullptr) return false;
    if (auto* edit = view->findChild<QLineEdit*>(); edit != nullptr && !typed.isEmpty()) {
      edit->setText(typed);
      emit edit->textEdited(typed);
    }
    QPushButton* ok = ButtonNamed(view, "OK");
    if (ok == nullptr) return false;
    ok->click();
    return true;
  }
};

TEST_F(QtTransferTest, KdxEnableFromTheMenuShowsTheLicenceThenEnables) {
  ASSERT_TRUE(Select(Fleet().Of("mfp").address));
  QAction* kdx = Window().Action(kCmdKdxEnable);
  ASSERT_NE(kdx, nullptr);
  bool licence = false, password = false, enabling = false;
  QTimer::singleShot(0, [&] {
    licence = Confirm("kdx-licence");
    password = licence && Confirm("kdx-password", "solution");
    enabling = password && Confirm("kdx-enabling");
  });
  kdx->trigger();
  EXPECT_TRUE(licence);
  EXPECT_TRUE(password);
  EXPECT_TRUE(enabling);
  const auto calls = StubCalls("CKdxEnablingDlg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("devices=1 | password=given | " + Fleet().Of("mfp").address), std::string::npos)
      << calls[0];
  EXPECT_TRUE(interaction_.messages.empty());
}

TEST_F(QtTransferTest, EditAddressBookFromTheContextMenu) {
  // The first usable row that exchanges address books.
  const DeviceListRow* target = nullptr;
  for (const DeviceListRow& row : Window().Document().Rows())
    if (row.address_book_kind >= 1 && (row.status_flags & (kStatusNoAnswer | kStatusUnconfigured)) == 0 &&
        row.ipv4 == Fleet().Of("printer").address)
      target = &row;
  ASSERT_NE(target, nullptr) << "the fleet's printer exchanges address books";
  ASSERT_TRUE(Select(target->ipv4));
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
  QApplication::sendEvent(Window().List(), &event);
  EXPECT_TRUE(triggered);
  EXPECT_EQ(StubCalls("RunRemoteSetup"),
            (std::vector<std::string>{"RunRemoteSetup " + target->ipv4 + " " + target->model_name + " password=empty"}));
}

}  // namespace
}  // namespace fleetdesk_test
