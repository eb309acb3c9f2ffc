// The panes' Qt views offscreen over their sample pages: what a person types and clicks
// reaches the pane models (the integer edit's typing filter and its spin arrows, a refused
// entry put back after its message, the number of the radio with a number held to 1..99
// as typed and filled when shown, the secure print job's numbers enabled by its choice, the
// panel lock hiding after its re-read item was sent).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "platform/test_installation.h"
#include "testsupport/outliving_view.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/panes/pane_samples.h"
#include "unitconf/panes/pane_views.h"
#include "unitconf/seam_slot.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/screenshot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

class PaneViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterPaneViews();
  }
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    InitSettingTables();
  }
  // The sample's pane in its view, shown.
  winkit::qt::DialogView* Show(const char* screen) {
    for (const PaneSampleEntry& entry : PaneSamples()) {
      if (std::string(entry.screen) != screen) continue;
      view_.reset();   // the view observes the sample's pane: it goes first
      sample_ = entry.make();
      view_.reset(winkit::qt::MakeDialogView(*sample_->pane, nullptr));
      view_->Initialize();
      view_->show();
      return view_.get();
    }
    return nullptr;
  }
  LeafTreeNode* Item(size_t n) {
    return sample_->root.children.front()->AsInner()->children.front()->AsInner()->children.at(n)->AsLeaf();
  }

  plat::TestInstallation install_;
  fakes::FakeSettingModel model_;
  ScopedSeam<SettingModel> use_model_{model_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
  std::unique_ptr<PaneSample> sample_;
  std::unique_ptr<winkit::qt::DialogView> view_;
};

TEST_F(PaneViewsTest, OneEditFiltersTypingStepsAndPutsARefusedEntryBack) {
  winkit::qt::DialogView* view = Show("unitconf-pane-one-edit-number");
  ASSERT_NE(view, nullptr);
  auto* edit = view->findChild<QLineEdit*>("edit-1013");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "5");
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), "5") << "a letter puts the last text back";
  QTest::keyClicks(edit, "0");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "50");
  EXPECT_EQ(Item(0)->setValues[u"0"], u"50");
  QTest::keyClicks(edit, "0");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "60") << "held to the spin's range";
  view->findChildren<QToolButton*>().at(1)->click();
  EXPECT_EQ(Item(0)->setValues[u"0"], u"59");

  view = Show("unitconf-pane-one-edit");
  edit = view->findChild<QLineEdit*>("edit-1013");
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(view->findChild<QToolButton*>()->isVisible());
  EXPECT_EQ(Item(0)->ItemId(), 5250u);
  edit->selectAll();
  QTest::keyClicks(edit, std::string(300, 'a').c_str());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "admin@example.test") << "an overlong text is put back";
  EXPECT_EQ(Item(0)->changed, 0);
}

TEST_F(PaneViewsTest, RadioWithANumberAndSecurePrintFollowTheirChoices) {
  winkit::qt::DialogView* view = Show("unitconf-pane-radio-edit");
  ASSERT_NE(view, nullptr);
  auto* number = view->findChild<QLineEdit*>("edit-1119");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text(), "7") << "the read value, when shown";
  EXPECT_TRUE(number->isEnabled());
  number->selectAll();
  QTest::keyClicks(number, "150");
  EXPECT_EQ(number->text(), "99");
  EXPECT_EQ(Item(1)->setValues[u"0"], u"99");
  view->findChildren<QRadioButton*>().at(0)->click();
  EXPECT_FALSE(number->isEnabled());
  EXPECT_EQ(Item(0)->setValues[u"0"], u"0");

  view = Show("unitconf-pane-secure-print");
  auto* hours = view->findChild<QSpinBox*>("edit-1125");
  ASSERT_NE(hours, nullptr);
  EXPECT_TRUE(hours->isEnabled());
  hours->setValue(27);
  EXPECT_EQ(hours->value(), 23);
  EXPECT_EQ(Item(0)->setValues[u"0"], u"23");
  // Typed, the second digit counts: 99 hours leave 23, 45 days leave 30, 12 hours stay.
  auto* days = view->findChild<QSpinBox*>("edit-1126");
  ASSERT_NE(days, nullptr);
  const struct {
    QSpinBox* spin;
    const char* typed;
    int shown;
    size_t item;
  } typing[] = {{hours, "99", 23, 0}, {days, "45", 30, 1}, {hours, "12", 12, 0}, {days, "7", 7, 1}};
  for (const auto& t : typing) {
    t.spin->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(t.spin, t.typed);
    EXPECT_EQ(t.spin->value(), t.shown) << t.typed;
    EXPECT_EQ(t.spin->cleanText(), QString::number(t.shown)) << t.typed;
    EXPECT_EQ(Item(t.item)->setValues[u"0"], QString::number(t.shown).toStdU16String()) << t.typed;
  }
  view->findChildren<QRadioButton*>().at(0)->click();
  EXPECT_FALSE(hours->isEnabled());
  EXPECT_EQ(Item(2)->setValues[u"0"], u"0");
}

TEST_F(PaneViewsTest, PanelLockHidesAfterItsPageIsReadAgain) {
  fakes::FakeSettingsEngine engine;
  fakes::FakeDocument doc;
  fakes::FakeMainFrame frame;
  ScopedSeam<SettingsEngine> use_engine(engine);
  ScopedSeam<ConfiguratorDocument> use_doc(doc);
  ScopedSeam<MainFrameRequests> use_frame(frame);
  doc.Fields().records.resize(1);
  doc.Fields().deviceKeys = {std::u16string(39, u'A')};
  winkit::qt::DialogView* view = Show("unitconf-pane-panel-lock");
  ASSERT_NE(view, nullptr);
  QTest::keyClicks(view->findChild<QLineEdit*>("edit-1125"), "12a34");
  EXPECT_EQ(view->findChild<QLineEdit*>("edit-1125")->text(), "1234") << "digits only";
  ui_.AnswerMessageBox(winkit::IDOK);
  view->findChild<QPushButton*>()->click();
  EXPECT_EQ(frame.log.Calls(), std::vector<std::string>{"ReadPage"});
  EXPECT_TRUE(view->isHidden());
  view->show();
  EXPECT_TRUE(view->isHidden()) << "placed again by the form, it stays hidden";
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// The form may end a pane before its view (a pane that closes): whatever a person then does
// at the view reaches nothing of the pane and asks nothing.
TEST_F(PaneViewsTest, EveryPaneViewOutlivingItsPaneTouchesNothingOfIt) {
  int used = 0;
  for (const PaneSampleEntry& entry : PaneSamples()) {
    std::unique_ptr<PaneSample> sample = entry.make();
    auto pane = testsupport::EndedFirst<winkit::DialogController>::Adopting(std::move(sample->pane));
    testsupport::ExpectViewOutlivesItsController(pane);
    ++used;
  }
  EXPECT_EQ(used, 10);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_TRUE(ui_.MessageIds().empty());
}

}  // namespace
}  // namespace unitconf
