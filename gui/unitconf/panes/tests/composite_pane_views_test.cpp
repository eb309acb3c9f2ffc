// The Qt views of the date, password, WEP key, IPv4 filter and error-count panes offscreen:
// what each shows of its pane's state and what its controls hand back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "pane_test_page.h"
#include "platform/test_installation.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/ipv4_filtering_pane.h"
#include "unitconf/panes/notification_panes.h"
#include "unitconf/panes/password_panes.h"
#include "unitconf/panes/composite_pane_views.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/screenshot.h"

namespace unitconf {
namespace {

using testing_panes::TestPage;

class CompositePaneViewsTest : public ::testing::Test, protected testing_panes::PaneSeams {
 protected:
  // Qt allows one application object per process, hence the setup per suite; the views must be
  // registered before MakeDialogView is asked for one.
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCompositePaneViews();
  }
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  std::unique_ptr<winkit::qt::DialogView> ViewOf(CSettingItemDlg& pane) {
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(pane, nullptr));
    // EXPECT is used because ASSERT needs a function returning void. The caller declares the pane
    // before the view, so the view is destroyed first.
    EXPECT_NE(view, nullptr) << pane.Kind();
    if (view) view->Initialize();
    return view;
  }
  plat::TestInstallation install_;
};

TEST_F(CompositePaneViewsTest, TheZoneListShowsOnlyForAZoneValue) {
  TestPage page(kDeviceCategory, 27);
  // Value 0 selects YYYY/MM/DD, which puts the year in the first edit.
  page.Add(63, 4, u"Date Format,3,YYYY/MM/DD,0,MM/DD/YYYY,1,DD/MM/YYYY,2", u"0");
  // The year is hexadecimal: 7ea is 7*256 + 14*16 + 10 = 2026. The zone part, 9 and 0, matches
  // GMT+09:00, the second entry, so index 1 is expected.
  LeafTreeNode* zoned = page.Add(5261, 24, u"Clock,63,2,GMT-05:00,-500,GMT+09:00,900", u" 7ea c13 a1e 0 9 0   0");
  LeafTreeNode* plain = page.Add(5260, 19, u"Clock,63", u" 7ea c13 a1e   0");
  CSettingItemDlg_Time zone_pane(zoned, page.page, u"0");
  auto view = ViewOf(zone_pane);
  auto* zones = view->findChild<QComboBox*>();
  ASSERT_NE(zones, nullptr);
  // isHidden reports the widget's own flag. isVisible would be false for every control here
  // because the view is never shown.
  EXPECT_FALSE(zones->isHidden());
  EXPECT_EQ(zones->count(), 2);
  EXPECT_EQ(zones->itemText(0), "GMT-05:00") << "the table's order";
  EXPECT_EQ(zones->currentIndex(), 1);
  EXPECT_EQ(view->findChildren<QLineEdit*>().value(0)->text(), "2026");
  CSettingItemDlg_Time plain_pane(plain, page.page, u"0");
  auto plain_view = ViewOf(plain_pane);
  EXPECT_TRUE(plain_view->findChild<QComboBox*>()->isHidden());
}

TEST_F(CompositePaneViewsTest, ApplyFollowsTheEntries) {
  TestPage page(kNetworkCategory, 38);
  LeafTreeNode* leaf = page.Add(78, 42, u"Password (%d-%d),Confirm");
  CSettingItemDlg_TwoEdit pane(leaf, page.page, u"0", 4);
  auto view = ViewOf(pane);
  QList<QLineEdit*> edits = view->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 2);
  auto* apply = view->findChild<QPushButton*>();
  EXPECT_EQ(edits[0]->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(apply->isEnabled());
  edits[0]->setText("secret");
  // setText does not emit textEdited, which Qt keeps for the user's typing, so the test emits it.
  emit edits[0]->textEdited("secret");
  EXPECT_FALSE(apply->isEnabled());
  edits[1]->setText("secret");
  emit edits[1]->textEdited("secret");
  EXPECT_TRUE(apply->isEnabled());
  apply->click();
  // The text reaches the item through Apply.
  EXPECT_EQ(leaf->setValues[u"0"], u"secret");
}

TEST_F(CompositePaneViewsTest, KeysMaskedFilterPairsAndCountsDisabled) {
  TestPage wireless(kWirelessCategory, 5);
  // The value "2" is the second key, so the radio button at index 1 is checked.
  LeafTreeNode* in_use = wireless.Add(511, 4, u"Key in Use,4,1,1,2,2,3,3,4,4", u"2");
  wireless.Add(512, 63, u"Key,-1,0", u"");
  wireless.Add(515, 63, u"Key,-1,0", u"readkey");
  CSettingitemDlg_WepKey wep(in_use, wireless.page, u"0");
  auto wep_view = ViewOf(wep);
  EXPECT_TRUE(wep_view->findChildren<QRadioButton*>().value(1)->isChecked());
  // The key text has seven characters and the edit shows five asterisks, so not even its length
  // can be seen.
  EXPECT_EQ(wep_view->findChildren<QLineEdit*>().value(1)->text(), "*****");

  TestPage filter(kNetworkCategory, 38);
  // A mask item with no address item on its page: the edits are there but disabled.
  IPv4Filtering lone(filter.Add(294, 1, u"Mask,0,15", u"255.0.0.0"), filter.page, u"0");
  auto filter_view = ViewOf(lone);
  for (QLineEdit* edit : filter_view->findChildren<QLineEdit*>()) EXPECT_FALSE(edit->isEnabled());

  TestPage notify(kNetworkCategory, 22);
  // The text pairs labels with values: None is 1 and Paper Jam is 3. The type starts at 1.
  LeafTreeNode* type = notify.Add(129, 4, u"Error Type,2,None,1,Paper Jam,3", u"1");
  LeafTreeNode* count = notify.Add(130, 3, u"Notify After,1,999", u"10");
  CSettingItemDlg_NewNotification_TypeError counting(type, notify.page, u"0", type, count);
  auto count_view = ViewOf(counting);
  auto* edit = count_view->findChild<QLineEdit*>();
  EXPECT_FALSE(edit->isEnabled()) << "type 1 counts nothing";
  // Unlike setText above, setCurrentRow emits its change signal when called from code. Row 1 is
  // Paper Jam, so the item receives "3", the value and not the row number.
  count_view->findChild<QListWidget*>()->setCurrentRow(1);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_EQ(type->setValues[u"0"], u"3");
}

}  // namespace
}  // namespace unitconf
