// The check marks of pages and items over a small tree: which rows and pages show a check
// box, an edited item checking its group and page, a page's mark carried to its editable
// items, item checks with groups, and page 22's mark reaching page 24 and the tab's
// user-function-guard page, after that page's read when it was never read.
#include <gtest/gtest.h>

#include <set>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/check_marks.h"
#include "unitconf/seam_slot.h"

namespace unitconf {
namespace {

// Items in readOnly are read-only; every other item editable.
class ReadOnlyIds : public fakes::FakeSettingModel {
 public:
  int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode*, const std::u16string& key) override {
    return readOnly.count(item->ItemId()) != 0 || readOnlyKeys.count(key) != 0 ? kReadOnly : kEditable;
  }
  std::set<uint32_t> readOnly;
  std::set<std::u16string> readOnlyKeys;   // values (rows) that are read-only, whatever the item
};

class CheckMarksTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSettingTables(); }
  InterTreeNode* Tab(int32_t category) { return root_.AddChildNode(category, u"c", 0); }
  static InterTreeNode* Page(InterTreeNode* tab, int32_t page, bool read = true) {
    InterTreeNode* node = tab->AddChildNode(page, u"p", 0);
    node->valuesRead = read ? 1 : 0;
    return node;
  }
  static LeafTreeNode* Leaf(InterTreeNode* page, uint32_t id, int16_t gui_type = 1) {
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = gui_type;
    return page->AddLeaf(type, u"", {}, u"i", 0);
  }
  static void Group(LeafTreeNode* master, std::vector<LeafTreeNode*> members) {
    master->groupRole = kGroupMaster;
    master->groupMembers = members;
    for (LeafTreeNode* m : members) {
      m->groupRole = kGroupMember;
      m->groupMaster = master;
    }
  }
  InterTreeNode root_{kRootCategory, -1, u"", 0};
  ReadOnlyIds model_;
  ScopedSeam<SettingModel> use_model_{model_};
};

TEST_F(CheckMarksTest, WhichRowsAndPagesShowACheckBox) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  InterTreeNode* page = Page(tab, 2);
  LeafTreeNode* plain = Leaf(page, 100);
  LeafTreeNode* read_only = Leaf(page, 101);
  LeafTreeNode* repeated = Leaf(page, 102, 71);
  LeafTreeNode* master = Leaf(page, 103);
  LeafTreeNode* member = Leaf(page, 104);
  Group(master, {member});
  model_.readOnly = {101};
  plain->checked = 1;
  EXPECT_EQ(RowCheckImage(plain, page, u"0"), kChecked);
  EXPECT_EQ(RowCheckImage(master, page, u"0"), kUnchecked);
  EXPECT_EQ(RowCheckImage(read_only, page, u"0"), kNoCheckBox);
  EXPECT_EQ(RowCheckImage(member, page, u"0"), kNoCheckBox);
  EXPECT_EQ(RowCheckImage(repeated, page, u"1"), kUnchecked) << "the first repetition";
  EXPECT_EQ(RowCheckImage(repeated, page, u"2"), kNoCheckBox);
  // A row is judged under its own key, not the page's.
  model_.readOnlyKeys = {u"1"};
  EXPECT_EQ(RowCheckImage(repeated, page, u"1"), kNoCheckBox) << "its first row read-only";
  EXPECT_EQ(RowCheckImage(plain, page, u"0"), kChecked);
  model_.readOnlyKeys.clear();

  EXPECT_EQ(PageCheckImage(page), kUnchecked);
  EXPECT_EQ(PageCheckImage(Page(tab, 1)), kNoCheckBox) << "a page without a check box";
  page->checked = 1;
  UncheckPageWithoutCheckedRows(page, false);
  EXPECT_EQ(page->checked, 0) << "no checked row: the page is unchecked";

  InterTreeNode* server = Page(Tab(kPrivateMibCategory), 7);
  EXPECT_EQ(EditStateKey(Leaf(server, 200), server), u"7");
  EXPECT_EQ(EditStateKey(Leaf(server, 204), server), u"0");
}

// Repeated rows (display kinds 71 and 89 to 94) show a check box on their first row alone;
// the kinds next to them are single rows, each with its box.
TEST_F(CheckMarksTest, OnlyTheFirstRowOfARepeatedKindShowsACheckBox) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  struct Kind {
    int16_t gui_type;
    bool repeated;
  } kinds[] = {{70, false}, {71, true}, {72, false}, {88, false}, {89, true}, {94, true}, {95, false}};
  uint32_t id = 300;
  for (const Kind& k : kinds) {
    LeafTreeNode* leaf = Leaf(page, id++, k.gui_type);
    EXPECT_EQ(RowCheckImage(leaf, page, u"1"), kUnchecked) << k.gui_type;
    EXPECT_EQ(RowCheckImage(leaf, page, u"2"), k.repeated ? kNoCheckBox : kUnchecked) << k.gui_type;
  }
}

TEST_F(CheckMarksTest, AnEditedItemChecksItsGroupAndPage) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  LeafTreeNode* master = Leaf(page, 103);
  LeafTreeNode* first = Leaf(page, 104);
  LeafTreeNode* second = Leaf(page, 105);
  LeafTreeNode* other = Leaf(page, 106);
  Group(master, {first, second});
  second->changed = 1;
  CheckChangedItems(page);
  EXPECT_EQ(second->changed, 0);
  EXPECT_EQ(master->checked + first->checked + second->checked, 3);
  EXPECT_EQ(other->checked, 0);
  EXPECT_EQ(page->checked, 1);
}

TEST_F(CheckMarksTest, APagesMarkGoesToItsEditableItemsAndAnItemsToItsGroup) {
  InterTreeNode* tab = Tab(kNetworkCategory);
  InterTreeNode* page = Page(tab, 3);
  LeafTreeNode* editable = Leaf(page, 300);
  LeafTreeNode* read_only = Leaf(page, 301);
  model_.readOnly = {301};
  tab->checked = 1;
  ApplyPageCheck(tab);
  EXPECT_EQ(page->checked, 1);
  EXPECT_EQ(editable->checked, 1);
  EXPECT_EQ(read_only->checked, 0);

  LeafTreeNode* master = Leaf(page, 302);
  LeafTreeNode* member = Leaf(page, 303);
  Group(master, {member});
  page->checked = 0;
  ApplyItemCheck(master, page, true);
  EXPECT_EQ(member->checked, 1);
  EXPECT_EQ(page->checked, 1);
  ApplyItemCheck(master, page, false);
  EXPECT_EQ(member->checked, 0);
  EXPECT_EQ(page->checked, 1) << "unchecking leaves the page to the images' refresh";
}

TEST_F(CheckMarksTest, Page22CarriesItsMarkToPage24AndTheGuardPage) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  InterTreeNode* p22 = Page(tab, 22);
  InterTreeNode* p24 = Page(tab, 24);
  InterTreeNode* p13 = Page(tab, 13);
  InterTreeNode* p29 = Page(tab, 29, false);   // the last guard page, never read
  LeafTreeNode* on22 = Leaf(p22, 5200);
  LeafTreeNode* on24 = Leaf(p24, 5201);
  LeafTreeNode* on29 = Leaf(p29, 5202);
  InterTreeNode* to_read = nullptr;
  bool pending = false;
  EXPECT_EQ(SetPageCheck(p22, tab, true, &to_read, &pending), PageCheckEnd::kWaitForRead);
  EXPECT_EQ(to_read, p29);
  EXPECT_TRUE(pending);
  EXPECT_EQ(on22->checked + on24->checked, 2);
  EXPECT_EQ(p29->checked, 1);
  EXPECT_EQ(on29->checked, 0) << "waits for the page's read";
  EXPECT_EQ(p13->checked, 0) << "only the last guard page of the tab";
  // The read is over (hint 118 with pending mode 4): the mark reaches the items.
  p29->valuesRead = 1;
  ApplyPageCheck(p29);
  EXPECT_EQ(on29->checked, 1);
  EXPECT_EQ(SetPageCheck(p22, tab, true, &to_read, &pending), PageCheckEnd::kUnchanged);
  // Unchecked again: the guard page has been read, so the mark is carried at once.
  EXPECT_EQ(SetPageCheck(p22, tab, false, &to_read, &pending), PageCheckEnd::kApplied);
  EXPECT_EQ(on29->checked, 0);
  // Marks set on the guard pages do not go back to page 22.
  EXPECT_EQ(SetPageCheck(p29, tab, true, &to_read, &pending), PageCheckEnd::kApplied);
  EXPECT_EQ(p22->checked, 0);

  // A tab without guard pages; an unread guard page checked itself.
  InterTreeNode* lone_tab = Tab(kDeviceCategory);
  InterTreeNode* lone22 = Page(lone_tab, 22);
  EXPECT_EQ(SetPageCheck(lone22, lone_tab, true, &to_read, &pending), PageCheckEnd::kNoGuardPage);
  InterTreeNode* unread23 = Page(lone_tab, 23, false);
  EXPECT_EQ(SetPageCheck(unread23, lone_tab, true, &to_read, &pending), PageCheckEnd::kWaitForRead);
  EXPECT_EQ(to_read, unread23);
}

}  // namespace
}  // namespace unitconf
