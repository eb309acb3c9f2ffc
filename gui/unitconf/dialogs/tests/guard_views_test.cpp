// The feature dialogs' Qt views offscreen: every dialog of the configurator's table drawn
// over its sample page, and the second-generation dialog worked through its widgets: a row
// chosen, Edit, the user dialog's answer in the list, OK writing the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "guard_page.h"
#include "testsupport/outliving_view.h"
#include "testsupport/product_installation.h"
#include "unitconf/dialogs/guard_samples.h"
#include "unitconf/dialogs/guard_views.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "unitconf/shell/shell_views.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/qt_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

class GuardViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterGuardViews();
  }
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  testsupport::ProductInstallation install_;
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(GuardViewsTest, EveryGuardDialogOfTheTableHasAView) {
  int drawn = 0;
  for (const ConfiguratorDialog& entry : ConfiguratorDialogs()) {
    if (entry.screen == nullptr || !entry.make) continue;
    const std::string kind = entry.screen;
    if (kind.find("guard") == std::string::npos && kind.find("pc-user") == std::string::npos &&
        kind.find("counter-reset") == std::string::npos && kind.find("feature-dialog") == std::string::npos) {
      continue;
    }
    std::unique_ptr<winkit::DialogController> dialog = entry.make();
    ASSERT_NE(dialog, nullptr) << kind;
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(*dialog, nullptr));
    ASSERT_NE(view, nullptr) << kind;
    view->Initialize();
    EXPECT_FALSE(view->windowTitle().isEmpty()) << kind;
    ++drawn;
  }
  EXPECT_EQ(drawn, 13);
}

TEST_F(GuardViewsTest, SecondGenerationThroughItsWidgets) {
  auto page = testing_guard::SecondGenerationPage(4);
  std::vector<DeviceRecord> one(1);
  std::vector<std::u16string> ids = {u"device"};
  CSettingDlg_UserFuncGuard_v2 dialog(page->Item(5218), page->page.get(), u"0", one, ids);
  ui_.AnswerModal("unitconf-user-func-guard-v2-user", [](winkit::DialogController& d) {
    auto& user = static_cast<CSettingDlg_UserFuncGuard2_v2&>(d);
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(user, nullptr));
    view->Initialize();
    user.state.name = u"dave";
    user.state.pin = user.state.pinConfirm = u"4444";
    view->ShowState();
    return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(dialog, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  auto* list = view->findChild<QTableWidget*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rowCount(), 4);
  EXPECT_EQ(list->columnCount(), 20);
  // Shown at its size, the list has room for every one of the four users, not one row.
  view->show();
  QApplication::processEvents();
  EXPECT_GE(list->viewport()->height(), 4 * list->verticalHeader()->defaultSectionSize())
      << "list " << list->height() << " of a dialog " << view->height();
  view->hide();
  EXPECT_EQ(list->item(0, 2)->text(), "xxxx");
  QPushButton* edit = nullptr;
  for (QPushButton* button : view->findChildren<QPushButton*>()) {
    if (winkit::qt::FromQString(button->text()) == dialog.state.editText) edit = button;
  }
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->isEnabled());
  list->selectRow(3);
  EXPECT_TRUE(edit->isEnabled());
  edit->click();
  EXPECT_EQ(list->item(3, 1)->text(), "dave");
  view->accept();
  EXPECT_EQ(page->Set(5222, u"4"), u"dave");
  EXPECT_EQ(page->Set(5223, u"4"), u"4444");
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// A caller may end a dialog's controller before its window: for every dialog of the
// configurator's table, whatever a person then does at the window (its edits, lists, boxes,
// buttons and OK, the timers' end with the window) reaches nothing of the controller and
// asks nothing.
TEST_F(GuardViewsTest, EveryConfiguratorWindowOutlivingItsControllerTouchesNothingOfIt) {
  views::RegisterShellViews();
  int used = 0;
  for (const ConfiguratorDialog& entry : ConfiguratorDialogs()) {
    if (entry.screen == nullptr || !entry.make) continue;
    auto dialog = testsupport::EndedFirst<winkit::DialogController>::Adopting(entry.make());
    testsupport::ExpectViewOutlivesItsController(dialog);
    ++used;
  }
  EXPECT_EQ(used, 24);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_TRUE(ui_.MessageIds().empty());
}

}  // namespace
}  // namespace unitconf
