// The pane base and the pane factory through the seams' fakes: the name rule, the title
// band, the store rule with its commit, the kinds without a pane, each kind's partners, the
// configurator's own pane when no maker is installed and an installed maker, and the
// immediate send for one device and several.
#include <gtest/gtest.h>

#include "pane_test_page.h"
#include "platform/test_installation.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_pane.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/immediate_send.h"
#include "unitconf/panes/one_edit_pane.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/seam_slot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// A name starts with a letter and goes on with letters, digits or hyphens. So "2cn" and "-cn" fail
// on their first character, "c_n" and "c n" on an inner one, and a true result means the name is
// refused.
TEST(PaneBaseTest, NameRule) {
  struct Case {
    const char16_t* text;
    bool fails;
  } cases[] = {
      {u"cn", false}, {u"mail-Address2", false}, {u"", true}, {u"2cn", true}, {u"-cn", true},
      {u"c_n", true}, {u"c n", true}, {u"x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FailsNameRule(c.text, 1, 64), c.fails);
  // Both length limits are inclusive: 64 characters pass and 65 fail, while in the table above "x"
  // just meets the minimum of 1 and the empty text misses it.
  EXPECT_TRUE(FailsNameRule(std::u16string(65, u'a'), 1, 64));
  EXPECT_FALSE(FailsNameRule(std::u16string(64, u'a'), 1, 64));
}

TEST(PaneBaseTest, TitleBandAndLine) {
  // The band is inset by 10 on each side, so a width of 300 gives 10 to 290, and it ends at 21.
  // The line starts at that same 21, is one pixel high and takes the full width.
  EXPECT_EQ(PaneTitleBand({0, 0, 300, 200}), (PaneRect{10, 5, 290, 21}));
  EXPECT_EQ(PaneTitleLine({0, 0, 300, 200}), (PaneRect{0, 21, 300, 22}));
}

class PaneFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSettingTables(); }
  // Asks for a new category node on every call and does not look for an earlier one, so a test
  // that needs two items on one page must keep the returned page and reuse it.
  InterTreeNode* Page(int32_t category, int32_t page) {
    InterTreeNode* cat = root_.AddChildNode(category, u"c", 0);
    return cat->AddChildNode(page, u"p", 0);
  }
  // The read value lies under key "0", the key the tests open their panes with, so that StoreValue
  // has something to compare a new value against.
  static LeafTreeNode* Leaf(InterTreeNode* page, uint32_t id, int16_t gui_type = 1) {
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = gui_type;
    LeafTreeNode* leaf = page->AddLeaf(type, u"", {}, u"i", 0);
    leaf->readValues[u"0"] = u"read";
    return leaf;
  }
  // Sets the links in both directions, since a partner search may start at the master or at a
  // member. The master is not in its own member list, and an earlier list is replaced, not
  // extended.
  static void Group(LeafTreeNode* master, std::vector<LeafTreeNode*> members) {
    master->groupRole = kGroupMaster;
    master->groupMembers = members;
    for (LeafTreeNode* m : members) {
      m->groupRole = kGroupMember;
      m->groupMaster = master;
    }
  }
  InterTreeNode root_{kRootCategory, -1, u"", 0};
};

TEST_F(PaneFactoryTest, StoreRuleMarksAndNeverUnmarksAndEveryCommitRefreshes) {
  InterTreeNode* page = Page(kDeviceCategory, 2);
  LeafTreeNode* leaf = Leaf(page, 100);
  fakes::FakePane pane(leaf, page, u"0");
  int commits = 0;
  pane.SetCommitHandler([&] { ++commits; });
  pane.StoreValue(leaf, u"read");
  EXPECT_EQ(leaf->changed, 0) << "the read value marks nothing";
  pane.StoreValue(leaf, u"new");
  EXPECT_EQ(leaf->changed, 1);
  EXPECT_EQ(leaf->changedFlags[u"0"], 1);
  pane.StoreValue(leaf, u"read");
  EXPECT_EQ(leaf->setValues[u"0"], u"read");
  EXPECT_EQ(leaf->changed, 1) << "a mark is never taken back";
  EXPECT_FALSE(pane.OnOk()) << "Enter keeps the pane";
  pane.OnCancel();
  // Three stores, one Enter and one Cancel make five. The first store counts too, although it left
  // no mark, so a commit does not depend on a change.
  EXPECT_EQ(commits, 5);
  EXPECT_EQ(pane.FindPageItem(100), leaf);
  EXPECT_EQ(pane.FindPageItem(101), nullptr);
}

TEST_F(PaneFactoryTest, KindsWithoutAPaneAndTheirPartners) {
  // Kind 0: no pane; kind 19 of a fixed page: a pane without partners.
  InterTreeNode* plain = Page(kDeviceCategory, 2);
  // The 0 is the leaf's value type, which the other leaves here leave at its default of 1.
  EXPECT_EQ(MakeItemPane(Leaf(plain, 100, 0), plain, u"0"), nullptr);
  InterTreeNode* wired = Page(kNetworkCategory, 42);
  EXPECT_NE(MakeItemPane(Leaf(wired, 1000), wired, u"0"), nullptr);

  // Kind 10: master and first member, from either side; a lone item has no pane.
  InterTreeNode* notification = Page(kNetworkCategory, 22);
  LeafTreeNode* master = Leaf(notification, 129);
  LeafTreeNode* member = Leaf(notification, 130);
  LeafTreeNode* lone = Leaf(notification, 131);
  Group(master, {member});
  // One object serves all the searches below, so each successful search must replace the items of
  // the one before. If it appended, the second comparison would see four entries instead of two.
  PanePartners partners;
  ASSERT_TRUE(FindPanePartners(10, member, notification, &partners));
  EXPECT_EQ(partners.items, (std::vector<LeafTreeNode*>{master, member}));
  ASSERT_TRUE(FindPanePartners(10, master, notification, &partners));
  EXPECT_EQ(partners.items, (std::vector<LeafTreeNode*>{master, member}));
  EXPECT_EQ(MakeItemPane(lone, notification, u"0"), nullptr);
  // From a later member of a larger group: that member, not the master's first.
  LeafTreeNode* later = Leaf(notification, 133);
  // Linked by hand because Group would replace the member list. The master now has {member,
  // later}, and the search from the second one must return the leaf it started from.
  master->groupMembers.push_back(later);
  later->groupRole = kGroupMember;
  later->groupMaster = master;
  ASSERT_TRUE(FindPanePartners(10, later, notification, &partners));
  EXPECT_EQ(partners.items, (std::vector<LeafTreeNode*>{master, later}));

  // Kind 11 needs three members.
  InterTreeNode* ldap = Page(kNetworkCategory, 37);
  LeafTreeNode* search = Leaf(ldap, 362);
  // Two members are one short, so the search fails and MakeItemPane gives no pane for the same
  // leaf.
  Group(search, {Leaf(ldap, 363), Leaf(ldap, 364)});
  EXPECT_FALSE(FindPanePartners(11, search, ldap, &partners));
  EXPECT_EQ(MakeItemPane(search, ldap, u"0"), nullptr);

  // Kind 22 from the master and from each member.
  InterTreeNode* secure = Page(kDeviceCategory, 25);
  LeafTreeNode* sp_master = Leaf(secure, 311);
  LeafTreeNode* first = Leaf(secure, 310);    // member 0
  LeafTreeNode* second = Leaf(secure, 312);   // member 1
  Group(sp_master, {first, second});
  // The order is fixed as second member, first member, master, whichever of the three leaves the
  // search starts from. It follows neither the item ids nor the starting leaf.
  const std::vector<LeafTreeNode*> order = {second, first, sp_master};
  for (LeafTreeNode* from : {sp_master, first, second}) {
    ASSERT_TRUE(FindPanePartners(22, from, secure, &partners)) << from->ItemId();
    EXPECT_EQ(partners.items, order) << from->ItemId();
  }

  // Kind 9 only on page 12 of the network settings.
  InterTreeNode* other = Page(kNetworkCategory, 13);
  EXPECT_FALSE(FindPanePartners(9, Leaf(other, 400), other, &partners));

  // The guard modes.
  for (auto [kind, mode] : std::vector<std::pair<int, int>>{{17, 1}, {18, 2}, {20, 3}, {21, 31}}) {
    // Leaf and page stay the same through the loop and just the kind changes, so the differing
    // modes come from the kind.
    ASSERT_TRUE(FindPanePartners(kind, master, notification, &partners));
    EXPECT_EQ(partners.guardMode, mode) << kind;
  }
}

// Notes the kind and the number of partners of each request and hands back a fake pane, so that
// MakeItemPane has a non-null result to return.
class RecordingMaker : public PaneMaker {
 public:
  std::unique_ptr<CSettingItemDlg> MakePane(int32_t kind, LeafTreeNode* leaf, InterTreeNode* page,
                                            const std::u16string& key, const PanePartners& partners) override {
    kinds.push_back(kind);
    partnerCounts.push_back(partners.items.size());
    return std::make_unique<fakes::FakePane>(leaf, page, key);
  }
  std::vector<int32_t> kinds;
  std::vector<size_t> partnerCounts;
};

TEST_F(PaneFactoryTest, WithoutAMakerTheOwnPaneShowsTheValueAndAnInstalledMakerIsUsed) {
  InterTreeNode* page = Page(kDeviceCategory, 2);
  LeafTreeNode* leaf = Leaf(page, 100);
  leaf->setValues[u"0"] = u"read";
  std::unique_ptr<CSettingItemDlg> pane = MakeItemPane(leaf, page, u"0");
  ASSERT_NE(pane, nullptr);
  auto* own = dynamic_cast<CSettingItemDlg_OneEdit*>(pane.get());
  ASSERT_NE(own, nullptr) << "kind 1";
  // The state is filled by this call and not by the construction, so it must come before the text
  // is looked at.
  own->OnInitDialog();
  EXPECT_EQ(own->state.plainText, u"read");
  // The value and its flag are written straight into the tree, behind the pane's back, so the new
  // text can reach the state only through RefreshFromTree.
  leaf->setValues[u"0"] = u"typed";
  leaf->setFlags[u"0"] = 1;
  own->RefreshFromTree();
  EXPECT_EQ(own->state.plainText, u"typed");

  RecordingMaker maker;
  // Declared after the maker, so it is destroyed first and the slot does not outlive the object it
  // refers to.
  ScopedSeam<PaneMaker> use(maker);
  InterTreeNode* secure = Page(kDeviceCategory, 25);
  LeafTreeNode* master = Leaf(secure, 311);
  Group(master, {Leaf(secure, 310), Leaf(secure, 312)});
  ASSERT_NE(MakeItemPane(master, secure, u"0"), nullptr);
  // One call to MakeItemPane makes exactly one request, and the three partners are the master and
  // its two members.
  EXPECT_EQ(maker.kinds, std::vector<int32_t>{22});
  EXPECT_EQ(maker.partnerCounts, std::vector<size_t>{3});
}

// ---- immediate send ----

class ImmediateSendTest : public PaneFactoryTest, protected testing_panes::PaneSeams {
 protected:
  // The tables come first, as the tests read them. A fatal failure in SetUp keeps the test body
  // from running, so no send starts without an installation.
  void SetUp() override {
    PaneFactoryTest::SetUp();
    ASSERT_TRUE(install_.ok());
  }
  plat::TestInstallation install_;
};

TEST_F(ImmediateSendTest, OneDeviceResultsAndAReReadItem) {
  doc_.Fields().records.resize(1);
  doc_.Fields().deviceKeys = {std::u16string(39, u'A')};
  InterTreeNode* page = Page(kDeviceCategory, 2);
  // Takes whichever item comes first in the re-read table, so the test does not hang on one id.
  // The table must not be empty here.
  const int32_t reread = *SettingTables().RereadDeviceItems.begin();
  LeafTreeNode* leaf = Leaf(page, static_cast<uint32_t>(reread));
  fakes::FakePane pane(leaf, page, u"0");
  // Marks the page as read beforehand, so that the 0 checked below can come only from the send.
  page->valuesRead = 1;
  bool hidden = false;
  EXPECT_EQ(SendItemNow(pane, "secret", &hidden), ImmediateSendEnd::kPageReread);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(page->valuesRead, 0);
  EXPECT_EQ(frame_.log.Calls(), std::vector<std::string>{"ReadPage"});
  // Just the first 16 characters are compared, the length of "SendItemSettings", so whatever the
  // log adds after the name does not matter.
  EXPECT_EQ(engine_.log.Calls().back().substr(0, 16), "SendItemSettings");
  EXPECT_TRUE(ui_.MessageIds().empty());

  // The other answers of the item, each with its message.
  struct Case {
    int32_t status;
    const char* message;
  } cases[] = {{-1, "PRO000100027"}, {1, "PRO000100038"}, {2, "PRO000100038"}, {3, "PRO000100025"}, {5, "PRO000100026"}};
  for (const Case& c : cases) {
    // Each pass sets the engine's answer and queues an OK for the message box it leads to. The
    // null pointer shows that a caller may do without the hidden flag.
    engine_.itemResult = c.status;
    ui_.AnswerMessageBox(winkit::IDOK);
    EXPECT_EQ(SendItemNow(pane, "secret", nullptr), ImmediateSendEnd::kFailed) << c.status;
    EXPECT_EQ(ui_.MessageIds().back(), c.message) << c.status;
  }
}

TEST_F(ImmediateSendTest, SeveralDevicesAskThePasswordFirst) {
  doc_.Fields().records.resize(2);
  doc_.Fields().deviceKeys = {std::u16string(39, u'A'), std::u16string(39, u'B')};
  InterTreeNode* page = Page(kDeviceCategory, 2);
  LeafTreeNode* leaf = Leaf(page, 100);
  fakes::FakePane pane(leaf, page, u"0");
  // The password passed in is empty, so the shell's prompt decides: a cancel ends as kDeclined,
  // and an OK with a typed password ends as kSent.
  shell_.promptResult = winkit::IDCANCEL;
  EXPECT_EQ(SendItemNow(pane, "", nullptr), ImmediateSendEnd::kDeclined);
  shell_.promptResult = winkit::IDOK;
  shell_.promptPassword = "typed";
  EXPECT_EQ(SendItemNow(pane, "", nullptr), ImmediateSendEnd::kSent);
  EXPECT_TRUE(ui_.MessageIds().empty()) << "no closing question with several devices";
}

}  // namespace
}  // namespace unitconf
