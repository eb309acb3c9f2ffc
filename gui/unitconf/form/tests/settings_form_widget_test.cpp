// The settings form view's Qt view offscreen over a small tree: tabs, page tree and rows
// shown from the controller, a click on a row embedding its pane's registered view beside
// the list, a row's check box carried to its group, Escape inside the pane committing without
// closing it, and the please-wait box of the first read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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
