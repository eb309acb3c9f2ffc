// The IPv4 filter, LDAP attribute and notification error-type panes over pages of leaves
// with their catalog texts and winkit's scripted answers.
#include <gtest/gtest.h>

#include "pane_test_page.h"
#include "platform/test_installation.h"
#include "unitconf/panes/ipv4_filtering_pane.h"
#include "unitconf/panes/ldap_attribute_panes.h"
#include "unitconf/panes/notification_panes.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/seam_slot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

using testing_panes::TestPage;

class ItemPaneTest : public ::testing::Test {
 protected:
  // The fixtures derived from this one build their pages in their constructors, which run after
  // the installation is constructed but before this check.
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  plat::TestInstallation install_;
  winkit::ScriptedInteraction ui_;
  // Has to follow ui_, which it refers to for as long as the fixture lives.
  winkit::ScopedInteraction use_ui_{ui_};
  int commits_ = 0;
};

// ---- IPv4 filter ----

class FilterPaneTest : public ItemPaneTest {
 protected:
  // The address and its mask are added one after the other, and the pane finds the partner of
  // whichever row it is opened on.
  FilterPaneTest() : page_(kNetworkCategory, 38) {
    address_ = page_.Add(293, 1, u"Filter Address 1,0,15", u"192.168.1.0");
    mask_ = page_.Add(294, 1, u"Filter Mask 1,0,15", u"255.255.255.0");
  }
  TestPage page_;
  LeafTreeNode* address_;
  LeafTreeNode* mask_;
};

TEST_F(FilterPaneTest, EitherRowOpensThePair) {
  for (LeafTreeNode* selected : {address_, mask_}) {
    IPv4Filtering pane(selected, page_.page, u"0");
    EXPECT_EQ(pane.addressLeaf, address_);
    EXPECT_EQ(pane.maskLeaf, mask_);
    pane.OnInitDialog();
    EXPECT_EQ(pane.state.address, u"192.168.1.0");
    EXPECT_EQ(pane.state.mask, u"255.255.255.0");
  }
  // A mask first on its page has no address: nothing to edit.
  TestPage lone(kNetworkCategory, 38);
  // With no address before it the mask stays unpaired, and OnInitDialog must cope with that
  // instead of reading a missing leaf.
  IPv4Filtering pane(lone.Add(296, 1, u"Filter Mask 2,0,15", u"0.0.0.0"), lone.page, u"0");
  pane.OnInitDialog();
  EXPECT_FALSE(pane.state.paired);
}

TEST_F(FilterPaneTest, AfterAnEditThePaneShowsAndComparesTheNewValues) {
  IPv4Filtering pane(address_, page_.page, u"0");
  pane.SetCommitHandler([this] { ++commits_; });
  pane.OnInitDialog();
  // The parts are read as decimal numbers despite their leading zeros: 010 becomes 10, where an
  // octal reading would give 8.
  pane.state.address = u"010.001.002.003";
  pane.CommitAddress();
  EXPECT_EQ(pane.state.address, u"10.1.2.3") << "leading zeros dropped";
  EXPECT_EQ(address_->setValues[u"0"], u"10.1.2.3");
  // Committing a new address that is not zero resets the mask to all ones, so a narrower mask has
  // to be entered after the address, as the next step does.
  EXPECT_EQ(mask_->setValues[u"0"], u"255.255.255.255");
  EXPECT_EQ(address_->changedFlags[u"0"], 1);
  EXPECT_EQ(mask_->changed, 1);
  pane.state.mask = u"255.0.0.0";
  pane.CommitMask();
  EXPECT_EQ(mask_->setValues[u"0"], u"255.0.0.0");

  // Opened again (another row and back), the pane shows the values being set, not the
  // device's; leaving the address unchanged keeps the edited mask.
  IPv4Filtering again(mask_, page_.page, u"0");
  again.OnInitDialog();
  EXPECT_EQ(again.state.address, u"10.1.2.3");
  EXPECT_EQ(again.state.mask, u"255.0.0.0");
  // The comparison must use the value being set. Measured against the device's old address, this
  // one would count as new and the edited mask would be reset to all ones.
  again.CommitAddress();
  EXPECT_EQ(address_->setValues[u"0"], u"10.1.2.3");
  EXPECT_EQ(mask_->setValues[u"0"], u"255.0.0.0");
  // Both commits come from the first pane, as the second was given no handler.
  EXPECT_EQ(commits_, 2);
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(FilterPaneTest, ZeroAddressesAndRefusals) {
  IPv4Filtering pane(address_, page_.page, u"0");
  pane.OnInitDialog();
  pane.state.address = u"0.0.0.0";
  // A zero address takes a zero mask with it, and the next address that is not zero brings back
  // the mask of all ones.
  pane.CommitAddress();
  EXPECT_EQ(mask_->setValues[u"0"], u"0.0.0.0");
  pane.state.address = u"192.168.1.9";
  pane.CommitAddress();
  EXPECT_EQ(pane.state.mask, u"255.255.255.255");
  // One answer is for the zero mask and one for the address with only three parts. Both refusals
  // share a message id and put the last set value back.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  pane.state.mask = u"0.0.0.0";
  pane.CommitMask();
  EXPECT_EQ(pane.state.mask, u"255.255.255.255") << "no zero mask under an address";
  EXPECT_EQ(mask_->setValues[u"0"], u"255.255.255.255");
  pane.state.address = u"192.168.1";
  pane.CommitAddress();
  EXPECT_EQ(pane.state.address, u"192.168.1.9");
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000100049", "PRO000100049"}));
}

// ---- LDAP attributes ----

class LdapPaneTest : public ItemPaneTest {
 protected:
  LdapPaneTest() : page_(kNetworkCategory, 37) {
    // The ids run from 362 to 365 and only the first key starts with a name. It also leads the
    // group of the other three, which is why an accepted edit marks all four.
    for (uint32_t i = 0; i < 4; ++i) keys_[i] = page_.Add(362 + i, 1, u"Search Key,1,64", i == 0 ? u"cn" : u"");
    TestPage::Group(keys_[0], {keys_[1], keys_[2], keys_[3]});
    option_ = page_.Add(357, 2, u"Optional Attribute,Use,1,None,0", u"1");
    name_ = page_.Add(353, 1, u"Attribute Name,1,64", u"mail");
    TestPage::Group(option_, {name_});
  }
  TestPage page_;
  std::array<LeafTreeNode*, 4> keys_{};
  LeafTreeNode* option_;
  LeafTreeNode* name_;
};

TEST_F(LdapPaneTest, SearchKeysFollowTheNameRuleAndChangeTogether) {
  // Opened from the third key, the pane still shows all four names in the order of the array it is
  // given.
  CSettingItemDlg_LDAP_AttSearchKey pane(keys_[2], page_.page, u"0", keys_);
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.names[0], u"cn");
  struct Case {
    std::array<std::u16string, 4> names;
    bool accepted;
  } cases[] = {
      {{u"", u"", u"", u""}, false},          {{u"2cn", u"", u"", u""}, false},
      {{u"c_n", u"", u"", u""}, false},       {{u"", u"", u"uid", u""}, true},
      {{u"sn", u"mail-2", u"", u""}, true},   {{u"sn", std::u16string(64, u'a'), u"", u""}, true},
  };
  // A name starts with a letter and may go on with digits and hyphens, but not underscores, up to
  // 64 characters. One name in any position is enough, so the third edit alone passes while four
  // empty ones are refused.
  for (const Case& c : cases) {
    const size_t messages = ui_.MessageIds().size();
    if (!c.accepted) ui_.AnswerMessageBox(winkit::IDOK);
    pane.state.names = c.names;
    // Leaving one edit checks all four names. The focus returns to the edit that was left, index
    // 1, even where the bad name is in the first.
    pane.OnEditLeft(1);
    EXPECT_TRUE(pane.armed);
    if (c.accepted) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(keys_[i]->setValues[u"0"], c.names[i]);
      // This stays 1 through several accepted cases, so changed works as a mark and not as a count
      // of stores.
      for (LeafTreeNode* key : keys_) EXPECT_EQ(key->changed, 1) << "all four marked";
    } else {
      EXPECT_EQ(ui_.MessageIds().size(), messages + 1);
      EXPECT_EQ(ui_.MessageIds().back(), "PRO000100179") << "at least one name, each by the name rule";
      EXPECT_EQ(pane.state.focusEdit, 1);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(pane.state.names[i], keys_[i]->setValues[u"0"]) << "put back";
    }
  }
}

TEST_F(LdapPaneTest, TheNameIsCheckedOnlyUnderTheFirstOption) {
  CSettingItemDlg_LDAP_AttOptional pane(name_, page_.page, u"0", option_, name_);
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.firstLabel, u"Use");
  // The option is a position in the list, not the stored value: position 0 is Use, stored as 1,
  // and position 1 is None, stored as 0.
  EXPECT_EQ(pane.state.option, 0);
  EXPECT_TRUE(pane.state.nameEnabled);
  ui_.AnswerMessageBox(winkit::IDOK);
  pane.state.name = u"bad name";
  pane.OnNameLeft();
  EXPECT_EQ(pane.state.name, u"mail");
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100172"}) << "the name rule";
  pane.state.option = 1;
  pane.OnOptionClicked();
  EXPECT_EQ(option_->setValues[u"0"], u"0");
  EXPECT_EQ(option_->changed, 1);
  EXPECT_FALSE(pane.state.nameEnabled);
  // This text has spaces and an underscore, which the name rule refuses under the first option.
  // Under the second it is stored as typed, even though the edit is disabled.
  pane.state.name = u"any text_at all";
  pane.OnNameLeft();
  EXPECT_EQ(name_->setValues[u"0"], u"any text_at all");
  EXPECT_EQ(name_->changed, 1);
}

// ---- notification error types ----

class NotificationPaneTest : public ItemPaneTest {
 protected:
  NotificationPaneTest() : page_(kNetworkCategory, 12) {
    // The 3 is followed by the ids of the three companions and then by the value for On. The four
    // items use 1, 2, 4 and 8, one bit each.
    mask_ = page_.Add(65, 36, u"Paper Jam,3,66,67,68,On,1,Off,0", u"5");
    page_.Add(66, 36, u"Toner Low,0,On,2,Off,0", u"2");
    page_.Add(67, 36, u"Cover Open,0,On,4,Off,0", u"4");
    page_.Add(68, 36, u"Service Call,0,On,8,Off,0", u"0");
  }
  TestPage page_;
  LeafTreeNode* mask_;
};

TEST_F(NotificationPaneTest, FourBoxesOverTheMask) {
  EditorPanes panes;
  // The seam is released before the panes object it refers to, because it is declared after it.
  ScopedSeam<PaneMaker> use_panes(panes);
  auto made = MakeItemPane(mask_, page_.page, u"0");
  auto* pane = dynamic_cast<CSettingItemDlg_OldNotification_TypeError*>(made.get());
  ASSERT_NE(pane, nullptr) << "the mask with its three companions";
  pane->OnInitDialog();
  EXPECT_EQ(pane->state.labels, (std::array<std::u16string, 4>{u"Paper Jam", u"Toner Low", u"Cover Open", u"Service Call"}));
  // Mask 5 is 1 + 4, so the first and third boxes are checked. The second stays clear although its
  // own leaf holds 2, which shows that the boxes follow the mask leaf alone. Checking it adds 2
  // and gives 7.
  EXPECT_EQ(pane->state.checks, (std::array<int32_t, 4>{1, 0, 1, 0})) << "mask 5: 1044 and 1045";
  pane->state.checks[1] = 1;
  pane->OnCheckClicked();
  EXPECT_EQ(mask_->setValues[u"0"], u"7");
  EXPECT_EQ(mask_->changed, 1);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(pane->items[i]->changed, 0) << "partners never change";
}

TEST_F(NotificationPaneTest, CountHeldToItsRangeAndNotNeededForTypesOneAndTwo) {
  TestPage page(kNetworkCategory, 22);
  LeafTreeNode* type = page.Add(129, 4, u"Error Type,4,None,1,Every Error,2,Paper Jam,3,Toner Low,4", u"3");
  LeafTreeNode* count = page.Add(130, 3, u"Notify After,1,999", u"10");
  // The count leads the group and the type is its member, yet the pane is made from the type and
  // must find its way to the count.
  TestPage::Group(count, {type});
  EditorPanes panes;
  ScopedSeam<PaneMaker> use_panes(panes);
  auto made = MakeItemPane(type, page.page, u"0");
  auto* pane = dynamic_cast<CSettingItemDlg_NewNotification_TypeError*>(made.get());
  ASSERT_NE(pane, nullptr);
  pane->OnInitDialog();
  EXPECT_EQ(pane->typeItem, type);
  EXPECT_EQ(pane->state.types.size(), 4u);
  // Value 3 is the third choice, hence index 2.
  EXPECT_EQ(pane->state.selected, 2);
  EXPECT_EQ(pane->state.countLabel, u"Paper Jam\n[1-999]");
  EXPECT_TRUE(pane->state.countEnabled);
  struct Case {
    const char16_t* typed;
    const char16_t* stored;
  } cases[] = {{u"0", u"1"}, {u"1500", u"999"}, {u"-4", u"1"}, {u"25", u"25"}};
  // Values outside the range of 1 to 999 go to the nearer limit without a message, and the edit
  // shows the corrected number. The last case leaves 25 on the count leaf for the check at the
  // end.
  for (const Case& c : cases) {
    pane->state.count = c.typed;
    pane->OnChanged();
    EXPECT_EQ(pane->state.count, c.stored);
    EXPECT_EQ(count->setValues[u"0"], c.stored);
  }
  // The label puts a line break before the range when the pane opens, but a space once OnChanged
  // has run.
  EXPECT_EQ(pane->state.countLabel, u"Paper Jam [1-999]");
  pane->state.selected = 1;
  // Index 1 is stored as type 2, which needs no count. The 40 typed here is therefore ignored and
  // the label is emptied.
  pane->state.count = u"40";
  pane->OnChanged();
  EXPECT_EQ(type->setValues[u"0"], u"2");
  EXPECT_EQ(type->changed, 1);
  EXPECT_FALSE(pane->state.countEnabled);
  EXPECT_TRUE(pane->state.countLabel.empty());
  EXPECT_EQ(count->setValues[u"0"], u"25") << "the count stays as it was";
}

}  // namespace
}  // namespace unitconf
