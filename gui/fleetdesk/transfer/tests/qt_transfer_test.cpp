// The transfer dialogs' views offscreen: the export against a simulated device through its
// view until the Close button appears, and the password and chooser views' controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "fleetdesk/transfer/transfer_views.h"
#include "testsupport/fleet.h"
#include "transfer_test_support.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk {
namespace {

using transfertest::Record;
using transfertest::Sim;
using transfertest::TempFolder;

class QtTransferTest : public ::testing::Test {
 protected:
  QtTransferTest() : use_(interaction_) {
    winkit::qt::EnsureApplication();
    static bool registered = false;
    if (!registered) views::RegisterTransferViews();
    registered = true;
  }
  std::unique_ptr<winkit::qt::DialogView> Open(winkit::DialogController& controller) {
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(controller, nullptr));
    view->Initialize();
    view->show();
    return view;
  }
  QPushButton* Button(QWidget* view, const std::u16string& text) {
    for (QPushButton* button : view->findChildren<QPushButton*>())
      if (button->text() == QString::fromStdU16String(text)) return button;
    return nullptr;
  }
  winkit::qt::QtInteraction interaction_;
  winkit::ScopedInteraction use_;
};

TEST_F(QtTransferTest, ExportViewShowsTheRowsAndClosesWhenDone) {
  const std::string address = testfleet::TestFleet().Of("mfp").address;
  const auto sim = Sim(address, {2, 10}, "QMA0009401");
  webtest::WebDevices devices({sim});
  ASSERT_TRUE(devices.ok());
  TempFolder folder;
  CControlExportDlg dialog(Record(sim));
  dialog.SetExportFolder(folder.path());
  dialog.password = "webpass";
  auto view = Open(dialog);
  auto* close = Button(view.get(), dialog.state.close_text);
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, 30000));
  QApplication::processEvents();
  EXPECT_FALSE(close->isHidden());
  EXPECT_TRUE(Button(view.get(), dialog.state.cancel_text)->isHidden());
  EXPECT_TRUE(Button(view.get(), dialog.state.save_text)->isEnabled());
  auto* list = view->findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(3), "ShortCut.xml");
  EXPECT_EQ(list->topLevelItem(1)->text(4).toStdU16String(),
            ResultText(InitImportExportResultTexts(), kResultDone));
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(view->result(), winkit::IDOK);
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/QMA0009401_QM-4055ci/Screen.xml"));
}

TEST_F(QtTransferTest, PasswordViewLimitsAndNotes) {
  for (bool import_mode : {false, true}) {
    CImportExportPasswordDlg dialog(import_mode);
    auto view = Open(dialog);
    auto* edit = view->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 32);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit, QString(33, 'x'));
    bool third_shown = false;
    for (QLabel* label : view->findChildren<QLabel*>()) third_shown |= label->text() == "3:" && !label->isHidden();
    EXPECT_EQ(third_shown, import_mode);
    view->accept();
    EXPECT_EQ(dialog.GetPassword(), std::u16string(32, u'x'));
  }
}

TEST_F(QtTransferTest, ChooserOkWaitsForFiles) {
  CImportFileDlg dialog;
  auto view = Open(dialog);
  auto* buttons = view->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
}

}  // namespace
}  // namespace fleetdesk
