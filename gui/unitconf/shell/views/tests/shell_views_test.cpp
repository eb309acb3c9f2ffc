// The shell's three dialogs offscreen: the password prompt in its forms with the length
// limit, the multi-device send showing each device's result, and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/test_installation.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/about_dlg.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/shell_views.h"
#include "winkit/catalog_text.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

using winkit::qt::FromQString;

// Each test gets its own installation and its own scripted answers. The Qt application and the
// view registrations are set up once for the whole suite.
class ShellViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterShellViews();
  }
  void SetUp() override { ASSERT_TRUE(install_.ok()); }

  plat::TestInstallation install_;
  winkit::ScriptedInteraction ui_;
  // Holds a reference to ui_, so it must stay declared after it: members are destroyed in reverse
  // order, and the scope ends while ui_ still exists.
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(ShellViewsTest, PasswordPromptRefusesMoreThan32CharactersAndKeepsItsForm) {
  for (bool several : {false, true}) {
    CConfirmPasswordDlg dialog(false, several);
    // Declared after the dialog it is built on, so the view is destroyed first.
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(dialog, nullptr));
    ASSERT_NE(view, nullptr);
    view->Initialize();
    auto* edit = view->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(FromQString(view->findChild<QLabel*>()->text()), dialog.state.prompt);
    // One comparison covers both forms: the first pass requires a height of at most 120, the
    // second more than 120.
    EXPECT_EQ(view->minimumHeight() > 120, several) << "the several-devices form is taller";
    // Queued before accept(), because the refusal below raises a message box that takes its answer
    // from the script.
    ui_.AnswerMessageBox(winkit::IDOK);
    // One character over the limit. The field itself must take all 33, since the refusal is
    // expected from accept() and not from the typing.
    QTest::keyClicks(edit, QString(33, 'x'));
    view->accept();
    EXPECT_FALSE(dialog.Ended());
    // The refusal has to clear the field, otherwise the next keys would be appended to the 33
    // characters and refused again.
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(edit, "mfpadmin");
    view->accept();
    EXPECT_EQ(dialog.state.password, u"mfpadmin");
  }
  // ui_ collects ids over both passes: one refusal per form, and none for the eight-character
  // password.
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000108", "PRO000000108"}));
}

TEST_F(ShellViewsTest, MultiDeviceSendShowsEachDevicesResult) {
  // Devices nobody answers: each row ends as not sent for no answer.
  fakes::FakeSnmpWrapper snmp;
  snmp.loaded = true;
  ScopedSeam<SnmpWrapper> use_snmp(snmp);
  std::vector<DeviceRecord> records(2);
  std::vector<std::u16string> ids = {std::u16string(39, u'A'), std::u16string(39, u'B')};
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].deviceKind = kKindMaker;
    // The cast keeps the number within 0 to 255, which bounds the length of both texts. Index 1
    // gives "node-1" and 127.0.2.2.
    const unsigned number = static_cast<uint8_t>(i);
    std::snprintf(records[i].nodeName, sizeof records[i].nodeName, "node-%u", number);
    std::snprintf(records[i].ipAddress, sizeof records[i].ipAddress, "127.0.2.%u", number + 1);
  }
  InterTreeNode root(kRootCategory, -1, u"", 0);
  CSendMultiSettingDlg dialog(ids, records, &root, "", 1, 0, 1);
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(dialog, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  auto* list = view->findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->columnWidth(2), 0) << "no IPX column on newer systems";
  // Waits at most 200 times 50 ms, about 10 seconds. qWait keeps Qt's events running meanwhile,
  // and a send that never finishes fails the next assertion instead of hanging the test.
  for (int i = 0; i < 200 && dialog.state.running; ++i) QTest::qWait(50);
  ASSERT_FALSE(dialog.state.running);
  const QString not_sent = winkit::qt::ToQString(
      winkit::FormatText(GetCatalogString("PRO000100034"), {GetCatalogString("PRO000100027")}));
  EXPECT_EQ(list->topLevelItem(0)->text(3), not_sent);
  EXPECT_EQ(list->topLevelItem(1)->text(3), not_sent);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "node-1");
  EXPECT_EQ(FromQString(view->findChild<QPushButton*>()->text()), GetCatalogString("MES000161110"));
}

TEST_F(ShellViewsTest, AboutBoxPaintsItsLines) {
  CAboutDlg about;
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(about, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  auto* ok = view->findChild<QPushButton*>();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->size(), QSize(75, 25));
  // QRect::right() is left + width - 1, hence the + 1. The button is 75 wide, so 93 - 75 leaves 18
  // pixels to its right: in a view 300 wide it would span 207 to 281, and 281 + 1 + 18 = 300.
  EXPECT_EQ(ok->geometry().right() + 1 + 93 - 75, view->width()) << "93 pixels left of the right edge";
  EXPECT_FALSE(view->grab().isNull());
  EXPECT_EQ(about.state.lines.size(), 5u);
}

}  // namespace
}  // namespace unitconf
