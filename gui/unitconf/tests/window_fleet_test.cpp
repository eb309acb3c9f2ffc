// The configurator's Qt main window over the simulated fleet with the real pollstat and
// paramtool, offscreen: a multifunction device opened as the console opens it, the first
// read started and polled by the frame's own timers, the device views filled, Load Settings
// of a settings file with another contact (the whole tree read first on its retry timer),
// Send Settings with its questions, the console told to reload and the value found on the
// device; three devices in the coloured table with the save commands disabled; every pane
// kind of the panel and secure print pages editing its item, the panel lock sent at once with
// its page read again, and the values read back after Send Settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QPushButton>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "common/shared_names.h"
#include "window_fleet.h"
#include "testsupport/device_lock.h"
#include "model_tree.h"
#include "platform/window_message.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/values/page_items.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/shell/program_windows.h"
#include "unitconf/shell/shell_views.h"
#include "unitconf/shell/status_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"

namespace unitconf::testing_fleet {
namespace {

constexpr uint32_t kContact = 5004;
constexpr int32_t kContactPage = 1;

LeafTreeNode* FindContact(InterTreeNode* root, InterTreeNode** page_out = nullptr) {
  std::vector<InterTreeNode*> pages;
  testing_tree::CollectPages(root, &pages);
  for (InterTreeNode* page : pages) {
    if (page->categoryId != kDeviceCategory || page->pageId != kContactPage) continue;
    for (auto& child : page->children) {
      if (child->AsLeaf()->ItemId() != kContact) continue;
      if (page_out != nullptr) *page_out = page;
      return child->AsLeaf();
    }
  }
  return nullptr;
}

using WindowFleetTest = WindowFleetListTest;

TEST_F(WindowFleetTest, OneDeviceLoadsASettingsFileAndSendsIt) {
  // The contact changes on the device: no other test sends it meanwhile.
  testsupport::DeviceLock lock(Listed("mfp", 0).ipAddress);
  plat::MessageWindow console;
  ASSERT_TRUE(console.Open(names::kConsoleWindowClass));
  const DeviceRecord device = Listed("mfp", 0);
  ASSERT_TRUE(Start({device}));
  views::ConfiguratorMainWindow& window = *windows_.Window();
  CMainFrame& frame = window.Frame();
  // F5 while the first read runs does nothing.
  ASSERT_TRUE(WaitFor([&] { return frame.Busy(); }, 20000));
  views::SettingsFormWidget& form = *window.SettingsArea();
  EXPECT_TRUE(form.WaitBox()->isVisibleTo(&form)) << "the please-wait box during the first read";
  EXPECT_FALSE(form.SendButton()->isEnabled());
  EXPECT_FALSE(frame.CommandEnabled(kCmdRefreshStatus));
  window.Action(kCmdRefreshStatus)->trigger();
  EXPECT_EQ(frame.busyMark, kTimerPollFirstRead);
  ASSERT_TRUE(FirstReadEnds());
  ASSERT_TRUE(ui_.MessageIds().empty()) << ui_.MessageIds().front();
  const std::string node(device.nodeName);
  EXPECT_TRUE(window.windowTitle().startsWith(QString::fromStdString(node + " | ")));
  auto* info = window.findChild<QPlainTextEdit*>();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->toPlainText().contains(QString::fromStdString(node)));
  EXPECT_TRUE(frame.CommandEnabled(kCmdSaveChecked));
  EXPECT_TRUE(window.Action(kCmdDeleteDevice) != nullptr && !window.Action(kCmdDeleteDevice)->isEnabled());

  // The settings form view: the tabs of the device's categories, the device settings read.
  EXPECT_FALSE(form.WaitBox()->isVisibleTo(&form));
  ASSERT_GE(form.Tabs()->count(), 2);
  ASSERT_GT(form.Tree()->topLevelItemCount(), 1);
  EXPECT_TRUE(form.SendButton()->isEnabled());
  // A device page with rows: its read values shown, a row's pane embedded beside the list.
  bool page_with_rows = false;
  for (int item = 0; item < form.Tree()->topLevelItemCount() && !page_with_rows; ++item) {
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(item));
    page_with_rows = form.List()->isVisibleTo(&form) && form.List()->isEnabled();
  }
  ASSERT_TRUE(page_with_rows);
  QTreeWidgetItem* row = form.List()->topLevelItem(0);
  EXPECT_FALSE(row->text(1).isEmpty()) << row->text(0).toStdString();
  form.List()->setCurrentItem(row);
  ASSERT_NE(form.PaneView(), nullptr);
  EXPECT_FALSE(form.PaneView()->isWindow());
  // The network tab is read when chosen, behind the please-wait box.
  form.Tabs()->setCurrentIndex(1);
  EXPECT_EQ(window.Form().pendingReadMode, kPendingTabRead);
  ASSERT_TRUE(WaitFor([&] { return window.Form().pendingReadMode == kNoPendingRead && !frame.Busy(); }, 120000));
  EXPECT_EQ(windows_.Document()->Fields().currentTab->categoryId, kNetworkCategory);
  EXPECT_GT(form.Tree()->topLevelItemCount(), 0);
  EXPECT_TRUE(form.Tree()->isVisibleTo(&form));
  form.Tabs()->setCurrentIndex(0);

  InterTreeNode* page = nullptr;
  LeafTreeNode* leaf = FindContact(windows_.Document()->Root(), &page);
  ASSERT_NE(leaf, nullptr);
  const std::u16string contact = leaf->readValues[u"0"];
  // A settings file of the model with another contact.
  leaf->checked = page->checked = 1;
  const std::string file = install_.UserFolder() + "window.uxs";
  ui_.AnswerFile(file).AnswerMessageBox(winkit::IDOK);
  window.Action(kCmdSaveChecked)->trigger();
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string old_contact = plat::FromUtf16(contact);
  const size_t at = text.find(old_contact);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, old_contact.size(), "window-run");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  leaf->checked = page->checked = 0;

  // Load Settings reads the unread pages first, then asks for the file.
  ui_.AnswerFile(file);
  window.Action(kCmdLoadSettings)->trigger();
  ASSERT_TRUE(WaitFor([&] { return !frame.Busy() && ui_.UnusedAnswers() == 0; }, 120000));
  leaf = FindContact(windows_.Document()->Root(), &page);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->setValues[u"0"], u"window-run");
  EXPECT_EQ(leaf->checked, 1);

  // Send Settings: the count question, then the send; the tree is read again.
  ui_.AnswerMessageBox(winkit::IDOK);
  window.Action(kCmdSendSettings)->trigger();
  plat::WindowMessage message;
  ASSERT_TRUE(console.Receive(&message, 20000));
  EXPECT_EQ(message.msg, names::kDeviceListReloadMessage);
  // The whole tree is read again for the device.
  ASSERT_TRUE(WaitFor([&] { return frame.Busy(); }, 20000));
  ASSERT_TRUE(WaitFor([&] { return !frame.Busy() && !windows_.Document()->WorkerExists(); }, 120000));
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  leaf = FindContact(windows_.Document()->Root(), &page);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->readValues[u"0"], u"window-run") << "read again after the send";

  // Back to the value other suites expect.
  leaf->setValues[u"0"] = contact;
  leaf->setFlags[u"0"] = 1;
  leaf->checked = page->checked = 1;
  EXPECT_EQ(engine_.SendAllSettings(IdOf(device), device, page, "mfpadmin", 1, 0), 0);
  window.close();
  windows_.Destroy();
  EXPECT_EQ(app_.ExitInstance(), 0);
}

TEST_F(WindowFleetTest, ThreeDevicesShowTheColouredTableAndNoSaveCommands) {
  WritePlacement({40, 50, 3000, 2000});   // stored on a larger screen
  ASSERT_TRUE(Start({Listed("mfp", 0), Listed("mfp", 1), Listed("mfp", 2)}));
  views::ConfiguratorMainWindow& window = *windows_.Window();
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.geometry()))
      << "fitted to the screen: " << window.width() << "x" << window.height();
  ASSERT_TRUE(FirstReadEnds());
  ASSERT_NE(window.MultiView(), nullptr);
  winkit::qt::ListControl* list = window.MultiView()->List();
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_FALSE(window.Action(kCmdSaveChecked)->isEnabled());
  EXPECT_FALSE(window.Action(kCmdSaveAll)->isEnabled());
  EXPECT_FALSE(window.Frame().state.statusPanes.empty());
  EXPECT_FALSE(window.Frame().state.statusPanes.back().empty());
  // Set to Default with one row selected through the table.
  list->topLevelItem(2)->setSelected(true);
  window.ShowFrameState();
  EXPECT_FALSE(window.Frame().Busy());
  EXPECT_EQ(list->selectedItems().size(), 1);
  EXPECT_TRUE(window.Action(kCmdSetDefault)->isEnabled());
  window.close();
  windows_.Destroy();
  EXPECT_EQ(app_.ExitInstance(), 0);
  // The size only fitted to this screen is not stored as the person's: a larger screen gets
  // the stored one back. A size the person gave the window is kept.
  bool known = false;
  const ScreenGeometry large{4000, 4000, 4000, 4000};
  EXPECT_EQ(ReadPlacement(large, &known).width, 3000);
  EXPECT_EQ(ReadPlacement(large, &known).height, 2000);
  {
    CunitconfApp again;
    ScopedSeam<ShellServices> use_again(again);
    views::ProgramWindows windows(again, requests_);
    ASSERT_TRUE(again.InitInstance("-d|" + DeviceIdOf(Listed("printer")) + "|", windows));
    windows.Window()->resize(640, 420);
    windows.Window()->close();
    windows.Destroy();
    EXPECT_EQ(again.ExitInstance(), 0);
  }
  EXPECT_EQ(ReadPlacement(large, &known).width, 640);
  EXPECT_EQ(ReadPlacement(large, &known).height, 420);
}

// ---- the editor panes on a multifunction device ----

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->selectAll();   // the first key replaces the whole text
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(WindowFleetTest, EachPaneKindEditsItsItemAndTheSendReachesTheDevice) {
  EditorPanes panes;
  ScopedSeam<PaneMaker> use_panes(panes);
  const DeviceRecord device = Listed("mfp", 1);
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::ConfiguratorMainWindow& window = *windows_.Window();
  CMainFrame& frame = window.Frame();
  views::SettingsFormWidget& form = *window.SettingsArea();
  CunitconfSettingFormView& controller = window.Form();

  // The whole-page summary of page 1: the read-only pane without an item.
  ASSERT_NE(ChoosePage(form, controller, 1), nullptr);
  ASSERT_NE(form.PaneView(), nullptr);
  auto* summary = form.PaneView()->findChild<QPlainTextEdit*>("edit-1019");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->toPlainText().contains(QString::fromStdString(std::string(device.nodeName))));

  // The panel lock first: it is sent at once and page 15 is read again.
  InterTreeNode* panel = ChoosePage(form, controller, 15);
  ASSERT_NE(panel, nullptr);
  winkit::qt::DialogView* view = ChooseRow(form, controller, 20055);
  ASSERT_NE(view, nullptr);
  QTest::keyClicks(view->findChild<QLineEdit*>("edit-1125"), "123");
  ui_.AnswerMessageBox(winkit::IDOK);
  view->findChild<QPushButton*>()->click();
  EXPECT_EQ(ui_.MessageIds().back(), "PRO000100178") << "three digits of four";
  EXPECT_NE(ui_.Asked().back().text.find(u"exactly 4 characters"), std::u16string::npos) << "the length is named";
  QTest::keyClicks(view->findChild<QLineEdit*>("edit-1125"), "4");
  ui_.AnswerMessageBox(winkit::IDOK);   // the descriptor's question
  view->findChild<QPushButton*>()->click();
  EXPECT_EQ(PageItem(panel, 20055)->resultStatus, 0);
  EXPECT_TRUE(form.PaneView() == nullptr || form.PaneView()->isHidden()) << "the pane hides for the re-read";
  ASSERT_TRUE(WaitFor([&] { return !frame.Busy() && !windows_.Document()->WorkerExists() && panel->valuesRead == 1; }, 120000));
  EXPECT_TRUE(form.PaneView() == nullptr || form.PaneView()->isHidden()) << "hidden after the read too";

  // Kinds 1, 2, 4, 5, 6 and 23 on page 15: each edit checks its item and the page.
  panel = ChoosePage(form, controller, 15);
  ASSERT_NE(panel, nullptr);
  const auto read = [&](uint32_t id) { return PageItem(panel, id)->readValues[u"0"]; };
  const QString message = read(5400) == u"Welcome" ? "Hello panes" : "Welcome";
  const int sound = read(5399) == u"1" ? 0 : 1;
  const int brightness = SettingInfoReader::NumberOf(read(5398)) % 10 + 1;
  const int eco = read(5167) == u"1" ? 0 : 1;
  const int days = read(5339) == u"42" ? 17 : 42;

  view = ChooseRow(form, controller, 5400);
  ASSERT_NE(view, nullptr);
  TypeInto(view->findChild<QLineEdit*>("edit-1013"), message);
  view = ChooseRow(form, controller, 5401);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->findChild<QPlainTextEdit*>("edit-1019")->toPlainText(), "P-1.20");
  view = ChooseRow(form, controller, 5399);
  ASSERT_NE(view, nullptr);
  view->findChildren<QRadioButton*>().at(sound)->click();
  view = ChooseRow(form, controller, 5398);
  ASSERT_NE(view, nullptr);
  view->findChild<QSlider*>()->setValue(brightness);
  view = ChooseRow(form, controller, 5167);
  ASSERT_NE(view, nullptr);
  view->findChild<QListWidget*>()->setCurrentRow(eco);
  view = ChooseRow(form, controller, 5338);
  ASSERT_NE(view, nullptr);
  view->findChildren<QRadioButton*>().at(1)->click();
  TypeInto(view->findChild<QLineEdit*>("edit-1119"), QString::number(days));
  EXPECT_EQ(PageItem(panel, 5400)->checked, 1);
  EXPECT_EQ(panel->checked, 1);

  // Kind 22 on page 25.
  InterTreeNode* secure = ChoosePage(form, controller, 25);
  ASSERT_NE(secure, nullptr);
  const int hours = PageItem(secure, 311)->readValues[u"0"] == u"5" ? 12 : 5;
  const int keep_days = PageItem(secure, 310)->readValues[u"0"] == u"9" ? 1 : 9;
  view = ChooseRow(form, controller, 311);
  ASSERT_NE(view, nullptr);
  view->findChildren<QRadioButton*>().at(1)->click();
  view->findChild<QSpinBox*>("edit-1125")->setValue(hours);
  view->findChild<QSpinBox*>("edit-1126")->setValue(keep_days);
  EXPECT_EQ(PageItem(secure, 311)->checked, 1);
  EXPECT_EQ(secure->checked, 1);
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();

  // Send Settings: the count question, the send, and the tree read again.
  ui_.AnswerMessageBox(winkit::IDOK);
  window.Action(kCmdSendSettings)->trigger();
  ASSERT_TRUE(WaitFor([&] { return frame.Busy(); }, 20000));
  ASSERT_TRUE(WaitFor([&] { return !frame.Busy() && !windows_.Document()->WorkerExists(); }, 120000));
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  InterTreeNode* root = windows_.Document()->Root();
  std::vector<InterTreeNode*> pages;
  testing_tree::CollectPages(root, &pages);
  std::map<uint32_t, std::u16string> shown;
  for (InterTreeNode* page : pages) {
    if (page->categoryId != kDeviceCategory || (page->pageId != 15 && page->pageId != 25)) continue;
    for (auto& child : page->children) shown[child->AsLeaf()->ItemId()] = child->AsLeaf()->readValues[u"0"];
  }
  EXPECT_EQ(shown[5400], winkit::qt::FromQString(message));
  EXPECT_EQ(shown[5399], DecimalText(sound));
  EXPECT_EQ(shown[5398], DecimalText(brightness));
  EXPECT_EQ(shown[5167], DecimalText(eco));
  EXPECT_EQ(shown[5338], u"1");
  EXPECT_EQ(shown[5339], DecimalText(days));
  EXPECT_EQ(shown[312], u"1");
  EXPECT_EQ(shown[311], DecimalText(hours));
  EXPECT_EQ(shown[310], DecimalText(keep_days));
  window.close();
  windows_.Destroy();
  EXPECT_EQ(app_.ExitInstance(), 0);
}

}  // namespace
}  // namespace unitconf::testing_fleet
