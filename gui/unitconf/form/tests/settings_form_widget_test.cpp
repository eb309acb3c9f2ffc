// The settings form view's Qt view offscreen over a small tree: tabs, page tree and rows
// shown from the controller, a click on a row embedding its pane's registered view beside
// the list, a row's check box carried to its group, Escape inside the pane committing without
// closing it, and the please-wait box of the first read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/form/settings_form_widget.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/shell_views.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"

namespace unitconf {
namespace {

class ViewDocument : public fakes::FakeDocument {
 public:
  void UpdateAllViews(int32_t hint) override {
    FakeDocument::UpdateAllViews(hint);
    if (widget != nullptr) widget->OnHint(hint);
  }
  views::SettingsFormWidget* widget = nullptr;
};

class SettingsFormWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterShellViews();
  }
  void SetUp() override {
    InitSettingTables();
    InterTreeNode* tab = doc_.Root().AddChildNode(kDeviceCategory, u"Device", 0);
    page_ = tab->AddChildNode(2, u"General", 0);
    page_->valuesRead = 1;
    master_ = Item(101, u"Contact", u"Ann");
    member_ = Item(102, u"Member", u"x");
    master_->groupRole = kGroupMaster;
    master_->groupMembers = {member_};
    member_->groupRole = kGroupMember;
    member_->groupMaster = master_;
    InterTreeNode* network = doc_.Root().AddChildNode(kNetworkCategory, u"Network", 0);
    network->AddChildNode(1, u"General", 0);
    widget_ = std::make_unique<views::SettingsFormWidget>(form_);
    doc_.widget = widget_.get();
    widget_->resize(900, 380);
  }
  void TearDown() override { doc_.widget = nullptr; }
  LeafTreeNode* Item(uint32_t id, const char16_t* title, const char16_t* value) {
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = 1;   // a one-edit pane
    LeafTreeNode* leaf = page_->AddLeaf(type, u"", {}, u"", 0);
    leaf->guiData = std::make_unique<ItemGUIData>();
    leaf->guiData->title = title;
    leaf->readOk = 1;
    leaf->readValues[u"0"] = value;
    return leaf;
  }

  fakes::FakeSettingModel model_;
  ScopedSeam<SettingModel> use_model_{model_};
  ViewDocument doc_;
  fakes::FakeMainFrame frame_;
  CunitconfSettingFormView form_{doc_, frame_};
  std::unique_ptr<views::SettingsFormWidget> widget_;
  InterTreeNode* page_ = nullptr;
  LeafTreeNode* master_ = nullptr;
  LeafTreeNode* member_ = nullptr;
};

TEST_F(SettingsFormWidgetTest, ShowsTheWaitBoxThenTabsTreeAndRows) {
  widget_->OnHint(kHintSetUp);
  EXPECT_TRUE(widget_->WaitBox()->isVisibleTo(widget_.get()));
  EXPECT_FALSE(widget_->SendButton()->isEnabled());
  EXPECT_FALSE(widget_->Tree()->isVisibleTo(widget_.get()));

  widget_->OnHint(kHintFirstReadEnded);
  EXPECT_FALSE(widget_->WaitBox()->isVisibleTo(widget_.get()));
  ASSERT_EQ(widget_->Tabs()->count(), 2);
  EXPECT_EQ(widget_->Tabs()->tabText(1), "Network");
  ASSERT_EQ(widget_->Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(widget_->Tree()->currentItem()->text(0), "General");
  ASSERT_EQ(widget_->List()->topLevelItemCount(), 2);
  EXPECT_EQ(widget_->List()->topLevelItem(0)->text(0), "Contact");
  EXPECT_EQ(widget_->List()->topLevelItem(0)->text(1), "Ann");
  EXPECT_EQ(widget_->List()->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(widget_->List()->topLevelItem(1)->flags() & Qt::ItemIsUserCheckable) << "a group member";
  EXPECT_TRUE(widget_->SendButton()->isVisibleTo(widget_.get()));
  EXPECT_TRUE(widget_->OkButton()->isEnabled());
}

// A page's name is never cut short: at the program's first width the tree takes the room
// its widest name needs from the pane; in a window too narrow for that (a display scale of 2)
// the tree scrolls to it.
TEST_F(SettingsFormWidgetTest, APagesLongNameIsNeverCutShort) {
  const QString name = "User Function Guard (Restricted Functions)";
  doc_.Root().children.front()->AsInner()->AddChildNode(13, winkit::qt::FromQString(name), 0);
  widget_->resize(1090, 660);
  widget_->show();
  widget_->OnHint(kHintFirstReadEnded);
  QApplication::processEvents();
  QTreeWidget* tree = widget_->Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  ASSERT_EQ(tree->topLevelItem(1)->text(0), name);
  const int column = tree->columnWidth(0);
  EXPECT_GT(column, tree->fontMetrics().horizontalAdvance(name)) << "the column holds the whole name";
  EXPECT_GE(tree->viewport()->width(), column) << "and the tree shows the whole column";
  EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
  EXPECT_GE(form_.state.paneRect.Width(), kNarrowestPane);

  widget_->resize(700, 660);
  QApplication::processEvents();
  EXPECT_EQ(tree->columnWidth(0), column) << "nothing cut off the name";
  EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << "the narrow tree scrolls to it";
}

TEST_F(SettingsFormWidgetTest, ARowEmbedsItsPaneAndItsCheckBoxCarriesTheGroup) {
  master_->setValues[u"0"] = u"Ann";
  widget_->OnHint(kHintFirstReadEnded);
  widget_->List()->setCurrentItem(widget_->List()->topLevelItem(0));
  winkit::qt::DialogView* pane = widget_->PaneView();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->parentWidget(), widget_.get()) << "embedded, not a window";
  EXPECT_FALSE(pane->isWindow());
  EXPECT_GE(pane->geometry().left(), widget_->List()->geometry().right());
  bool shown = false;
  for (QLineEdit* edit : pane->findChildren<QLineEdit*>()) shown = shown || edit->text() == "Ann";
  EXPECT_TRUE(shown) << "the pane's view shows the value";

  // Escape inside the pane commits and leaves it open.
  QTest::keyClick(pane, Qt::Key_Escape);
  EXPECT_EQ(widget_->PaneView(), pane);
  EXPECT_FALSE(pane->isHidden());

  widget_->List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(master_->checked, 1);
  EXPECT_EQ(member_->checked, 1);
  EXPECT_EQ(page_->checked, 1);
  EXPECT_EQ(widget_->Tree()->topLevelItem(0)->checkState(0), Qt::Checked);

  // A pane's stored value reaches the new-value column.
  form_.Pane()->StoreValue(master_, u"Bob");
  EXPECT_EQ(widget_->List()->topLevelItem(0)->text(2), "Bob");

  // Another tab: the pane goes.
  widget_->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(widget_->PaneView(), nullptr);
  EXPECT_EQ(frame_.log.Calls(), (std::vector<std::string>{"ReadTab"})) << "the unread tab is read";
}

}  // namespace
}  // namespace unitconf
