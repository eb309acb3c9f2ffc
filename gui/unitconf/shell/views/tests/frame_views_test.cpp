// The window pieces offscreen: Preferences through its view, the owner-drawn controls as
// painted, and the device views over a document of three devices and of one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include "platform/registry.h"
#include "platform/test_installation.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/seam_slot.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/preference_dlg.h"
#include "unitconf/shell/shell_views.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/app_profile.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::views {
namespace {

using winkit::qt::FromQString;

// Shared ground for the view tests: an installation, the setting tables and a scripted user who
// answers message boxes.
class FrameViewsTest : public ::testing::Test {
 protected:
  // Runs once for the suite. Qt needs the application object before any widget exists, and the
  // views must be registered before MakeDialogView can find one for a controller.
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    RegisterShellViews();
  }
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1), plat::kRegOk);
    InitSettingTables();
  }
  // grab renders the widget into a pixmap without showing it on a screen.
  static QImage Painted(QWidget& widget) { return widget.grab().toImage(); }

  plat::TestInstallation install_;
  winkit::ScriptedInteraction ui_;
  // Declared after ui_, because it refers to it and has to be destroyed first.
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(FrameViewsTest, PreferencesSwitchOffThroughTheViewAndRefuseOutOfRange) {
  CPreferenceDlg dialog(false);
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(dialog, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  auto* check = view->findChild<QCheckBox*>();
  auto* edit = view->findChild<QLineEdit*>();
  ASSERT_TRUE(check->isChecked());
  EXPECT_EQ(edit->text(), "300");
  edit->clear();
  // Real key events pass through the field's input filter, which setText could bypass: of "29x"
  // only "29" remains.
  QTest::keyClicks(edit, "29x");
  EXPECT_EQ(edit->text(), "29") << "digits only";
  // The answer is queued before accept, since the refusal opens its message box inside that call.
  ui_.AnswerMessageBox(winkit::IDOK);
  view->accept();
  EXPECT_NE(view->result(), QDialog::Accepted) << "29 is out of range";
  // Clearing the check box has to disable both the interval field and the spin box.
  check->click();
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(view->findChild<QSpinBox*>()->isEnabled());
  edit->setText("300");
  // setText does not count as typing in Qt, so the controller's value is set directly as well.
  dialog.state.interval = u"300";
  view->accept();
  EXPECT_EQ(view->result(), QDialog::Accepted);
  // The default of -1 tells a stored 0 from an entry that was never written.
  EXPECT_EQ(winkit::AppProfile(kProfileKey).GetInt(kProfileSection, kAutoRefreshEntry, -1), 0);

  // The same dialog built with true must offer neither the check box nor the interval.
  CPreferenceDlg several(true);
  std::unique_ptr<winkit::qt::DialogView> locked(winkit::qt::MakeDialogView(several, nullptr));
  locked->Initialize();
  EXPECT_FALSE(locked->findChild<QCheckBox*>()->isEnabled());
  EXPECT_FALSE(locked->findChild<QLineEdit*>()->isEnabled());
}

TEST_F(FrameViewsTest, OwnerDrawnControlsPaintTheirColours) {
  StaticPanelBox panel;
  // The pixel positions checked below hold for this size only.
  panel.resize(126, 100);
  panel.SetPanel("READY\n", 2);
  const QImage box = Painted(panel);
  EXPECT_EQ(box.pixelColor(0, 0), QColor(209, 209, 211)) << "background";
  EXPECT_EQ(box.pixelColor(1, 29), QColor(113, 113, 113)) << "dark frame inside the grey border";
  EXPECT_EQ(box.pixelColor(0, 28), QColor(209, 209, 211)) << "cut corner";
  EXPECT_EQ(box.pixelColor(60, 67), QColor(255, 255, 255)) << "bottom line";

  StaticStatusStringBar bar;
  bar.resize(200, 22);
  bar.SetStatus("Ready", 0x66DDFF);   // red ff, green dd, blue 66
  const QImage status = Painted(bar);
  EXPECT_EQ(status.pixelColor(0, 0), QColor(153, 153, 153));
  // The bar is 200 wide, so 199 is its last column; it shows the status colour where a frame would
  // show grey.
  EXPECT_EQ(status.pixelColor(199, 10), QColor(0xff, 0xdd, 0x66)) << "no frame on the last column";
  EXPECT_EQ(status.pixelColor(5, 3), QColor(0xff, 0xdd, 0x66));

  QWidget parent;
  parent.resize(40, 40);
  PictureButton button(kHelpButtonBitmaps, &parent);
  EXPECT_EQ(button.Shown(), ButtonBitmap::kNormal);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // The enter event is sent by hand, as no real pointer moves over the widget.
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.Shown(), ButtonBitmap::kHover);
  // The states are piled up without undoing any: the button is still hovered when disabled, and
  // still disabled when pressed. This proves the order pressed, disabled, hover, normal.
  button.setEnabled(false);
  EXPECT_EQ(button.Shown(), ButtonBitmap::kDisabled) << "disabled wins over hover";
  button.setDown(true);
  EXPECT_EQ(button.Shown(), ButtonBitmap::kPressed);
  // Magenta is the mask: the corner shows the parent's colour.
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(10, 200, 10));
  parent.setPalette(palette);
  parent.setAutoFillBackground(true);
  // A child starts at its parent's origin, so this pixel lies under the button's corner. Grabbing
  // the parent paints both, and green proves that the mask let it through.
  EXPECT_EQ(parent.grab().toImage().pixelColor(0, 0), QColor(10, 200, 10));

  PlsWaitBox wait;
  wait.SetText(winkit::qt::ToQString(GetCatalogString("PRO000100019")));
  EXPECT_FALSE(wait.Text().isEmpty());
}

class DeviceViewWidgetsTest : public FrameViewsTest {
 protected:
  // Fills the application with count made-up devices and builds a document over them. Call it once
  // per test, as the device ids are appended and never cleared.
  void Open(size_t count) {
    app_.records.assign(count, DeviceRecord{});
    for (size_t i = 0; i < count; ++i) {
      DeviceRecord& r = app_.records[i];
      // The second device does not answer: of three, node-2 is the silent one, while a single
      // device always answers.
      r.answered = i == 1 ? 0 : 1;
      std::snprintf(r.nodeName, sizeof r.nodeName, "node-%zu", i + 1);
      std::snprintf(r.ipAddress, sizeof r.ipAddress, "127.0.2.%zu", i + 1);
      std::snprintf(r.statusText, sizeof r.statusText, "Ready");
      std::snprintf(r.modelName, sizeof r.modelName, "QM-4055ci");
      // Each id repeats its own letter 39 times (A, B, C), so no two devices share one.
      app_.deviceIds.push_back(std::u16string(39, static_cast<char16_t>(u'A' + i)));
    }
    doc_ = std::make_unique<CunitconfDoc>(app_);
    // The records are handed over directly, because OnNewDocument is not called here.
    doc_->Fields().records = app_.records;
  }
  CunitconfApp app_;
  // Declared after app_, which it is built on, so that it is destroyed first.
  std::unique_ptr<CunitconfDoc> doc_;
  fakes::FakeSettingsEngine engine_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
};

TEST_F(DeviceViewWidgetsTest, ThreeDevicesInAColouredTableWithAContextMenu) {
  Open(3);
  CunitconfMultiView controller(*doc_, true);
  controller.OnInitialUpdate();
  std::vector<int> commands;
  MultiDeviceView view(controller, [&](int command) { commands.push_back(command); });
  view.resize(700, 180);
  view.ShowState();
  auto* list = view.List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->columnCount(), 6);
  EXPECT_EQ(list->topLevelItem(0)->background(2).color(), ToQColor(GetColumnColor(kRowReady)));
  // Row 1 is the device that did not answer, so it must differ from row 0 in colour and carry the
  // catalog's text instead of "Ready".
  EXPECT_EQ(list->topLevelItem(1)->background(2).color(), ToQColor(GetColumnColor(kRowNoConnect)));
  EXPECT_EQ(list->topLevelItem(1)->text(2), winkit::qt::ToQString(GetCatalogString("MES000010101")));
  // Only the widget is touched here; the query below succeeds only if the view passes its
  // selection on to the controller.
  list->topLevelItem(1)->setSelected(true);
  bool on = false;
  ASSERT_TRUE(controller.CommandEnabled(kCmdSetDefault, &on));
  EXPECT_TRUE(on) << "the view's selection reached the controller";
}

TEST_F(DeviceViewWidgetsTest, OneDeviceShowsItsStatusBarAndLines) {
  Open(1);
  DeviceInfoView info;
  CunitconfView controller(*doc_, true, info.Measure());
  controller.OnUpdate(kHintSetUp);
  info.ShowState(controller.state);
  EXPECT_EQ(info.StatusBar()->Text(), "Ready");
  EXPECT_EQ(info.StatusBar()->Colour(), GetColumnColor(kRowReady));
  EXPECT_TRUE(info.Info()->toPlainText().contains("node-1"));
  EXPECT_TRUE(info.Info()->isReadOnly());

  PictureFormView picture;
  CunitconfPrtPicFormView pic(*doc_);
  // The console lines are set before the first update, which is when the controller reads them.
  doc_->consoleLines = {"READY"};
  doc_->consoleLineCount = 1;
  pic.OnInitialUpdate();
  picture.ShowState(pic.state);
  // isHidden is asked because the form is never shown: isVisible would be false in either case.
  EXPECT_FALSE(picture.Panel()->isHidden());
  EXPECT_EQ(picture.Panel()->Text(), "READY\n");
  // The text stays in consoleLines and only the count drops to 0, so the test shows that the count
  // decides whether the panel appears.
  doc_->consoleLineCount = 0;
  pic.OnUpdate(kHintRecordsRefreshed);
  picture.ShowState(pic.state);
  EXPECT_TRUE(picture.Panel()->isHidden());
}

TEST_F(FrameViewsTest, WithoutAnInstalledMakerARowGetsOurOwnPaneAndItsView) {
  InterTreeNode page(2, -1, u"p", 0);
  OidTypeInfo type{};
  type.itemId = 100;
  type.valueType = 1;
  LeafTreeNode* leaf = page.AddLeaf(type, u"", {}, u"Contact", 0);
  // Read and set value are equal and stored under the instance "0", the same one MakeItemPane is
  // asked for below.
  leaf->readValues[u"0"] = leaf->setValues[u"0"] = u"Facilities desk";
  std::unique_ptr<CSettingItemDlg> pane = MakeItemPane(leaf, &page, u"0");
  ASSERT_NE(pane, nullptr);
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(*pane, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  bool shown = false;
  // A pane may hold several edit fields, so one match among them is enough.
  for (QLineEdit* edit : view->findChildren<QLineEdit*>()) shown = shown || edit->text() == "Facilities desk";
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace unitconf::views
