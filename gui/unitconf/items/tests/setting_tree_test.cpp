// The setting tree: categories and pages, leaves with and without descriptors, value maps in
// key order, group links that own nothing, and the resolver walk after a read.
#include <gtest/gtest.h>

#include "item_test_support.h"
#include "unitconf/fakes/fake_model.h"

namespace unitconf {
namespace {

using testing_items::TypeRecord;

// The same call makes both levels: below the root its number becomes the category id and the page
// id is -1; below a category the number is the page id and the category id comes from the parent.
TEST(SettingTreeTest, CategoriesUnderTheRootAndPagesBelowACategory) {
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* category = root.AddChildNode(11, u"Network", 1);
  EXPECT_EQ(category->categoryId, 11);
  EXPECT_EQ(category->pageId, -1);
  EXPECT_EQ(category->checked, 1);
  InterTreeNode* page = category->AddChildNode(11, u"TCP/IP", 0);
  EXPECT_EQ(page->categoryId, 11);
  EXPECT_EQ(page->pageId, 11);
  EXPECT_EQ(page->hasLeaves, 0);  // a page that received no leaf
  EXPECT_EQ(page->valuesRead, 0);
  EXPECT_EQ(root.hasLeaves, 0);
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(root.children[0]->AsInner(), category);
  EXPECT_EQ(root.children[0]->AsLeaf(), nullptr);
}

// A leaf is added to its page whether or not a descriptor can be made, so code that walks the
// children must expect a null guiData.
TEST(SettingTreeTest, LeavesStayWithoutADescriptor) {
  InterTreeNode page(10, 2, u"", 0);
  LeafTreeNode* good = page.AddLeaf(TypeRecord(5000, 1), u"Node Name", {}, u"", 0);
  LeafTreeNode* no_class = page.AddLeaf(TypeRecord(5001, 16), u"Anything", {}, u"", 0);
  // The count promises three choices but one pair follows, so parsing fails and no descriptor is
  // left.
  LeafTreeNode* bad_text = page.AddLeaf(TypeRecord(204, 4), u"Sleep Timer,3,1 min,1", {}, u"", 0);
  LeafTreeNode* out_of_range = page.AddLeaf(TypeRecord(5002, 99), u"X", {}, u"", 0);
  EXPECT_EQ(page.hasLeaves, 1);
  ASSERT_EQ(page.children.size(), 4u);
  EXPECT_NE(good->guiData, nullptr);
  EXPECT_EQ(no_class->guiData, nullptr);
  EXPECT_EQ(bad_text->guiData, nullptr);
  EXPECT_EQ(out_of_range->guiData, nullptr);
  for (LeafTreeNode* leaf : {good, no_class, bad_text}) {
    EXPECT_EQ(leaf->resultStatus, kNoResultYet);
    EXPECT_EQ(leaf->combinedStatus, kNoResultYet);
    EXPECT_EQ(leaf->readOk, 0);
    EXPECT_EQ(leaf->changed, 0);
    EXPECT_EQ(leaf->groupRole, kNoGroup);
  }
  EXPECT_EQ(good->settingInfo, u"Node Name");
  EXPECT_EQ(good->ItemId(), 5000u);
  EXPECT_EQ(good->GuiType(), 1);
  // Only the descriptor goes; the leaf remains a child of its page with guiData null.
  ReleaseItemGUIData(good);
  EXPECT_EQ(good->guiData, nullptr);
}

// Keys compare as text, not as numbers: "10" comes before "2" because '1' is less than '2', and
// "B" before "a". Code that needs repetitions in numeric order cannot rely on iterating the map.
TEST(SettingTreeTest, ValueMapsIterateByKeyCodeUnits) {
  InterTreeNode page(10, 2, u"", 0);
  LeafTreeNode* leaf = page.AddLeaf(TypeRecord(300, 60), u"Rows,Row", {}, u"", 0);
  for (const char16_t* key : {u"a", u"10", u"B", u"2", u"1"}) leaf->readValues.emplace(key, u"v");
  std::vector<std::u16string> order;
  for (const auto& [key, value] : leaf->readValues) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"1", u"10", u"2", u"B", u"a"}));
}

// Ownership runs down the tree through children alone. The group links are plain pointers between
// siblings, so the order in which master and member are destroyed must not matter.
TEST(SettingTreeTest, DeletingAPageWithAGroupFreesEveryItemOnce) {
  auto root = std::make_unique<InterTreeNode>(kRootCategory, -1, u"", 0);
  InterTreeNode* page = root->AddChildNode(10, u"", 1)->AddChildNode(3, u"", 0);
  LeafTreeNode* master = page->AddLeaf(TypeRecord(210, 13), u"Master", {}, u"", 0);
  auto* radios = page->AddLeaf(TypeRecord(211, 69), u"F,1,1,2,A,a,0,b,1,B,c,0,d,1", {}, u"", 0);
  master->groupRole = kGroupMaster;
  radios->groupRole = kGroupMember;
  radios->groupMaster = master;
  master->groupMembers.push_back(radios);
  // Makes sure that the page holds a real descriptor, so the deletion below covers one as well.
  ASSERT_NE(DescriptorAs<IndexOidSupportRadios_ItemGUIData>(radios->guiData.get()), nullptr);
  root.reset();  // the sanitizer builds catch a second free; links are never followed
  SUCCEED();
}

// The walk goes depth first in the order of insertion. Each log entry shows item id, category/page
// and value key: the key is the page number under category 15 ("15/3 3") and "0" under category
// 10. The page without leaves adds no entry.
TEST(SettingTreeTest, ApplyGUIDataToTreeHandsEveryLeafItsPageKey) {
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* device = root.AddChildNode(10, u"", 1);
  device->AddChildNode(1, u"", 0)->AddLeaf(TypeRecord(5000, 1), u"Name", {}, u"", 0);
  InterTreeNode* mib = root.AddChildNode(15, u"", 1);
  InterTreeNode* third = mib->AddChildNode(3, u"", 0);
  third->AddLeaf(TypeRecord(204, 13), u"Port", {}, u"", 0);
  third->AddLeaf(TypeRecord(526, 16), u"", {}, u"", 0);  // no descriptor: still handed over
  mib->AddChildNode(4, u"", 0);                           // no leaves

  ApplyGUIDataToTree(&root);  // no resolver installed: nothing happens
  fakes::FakeDescriptorResolver resolver;
  // Installs the fake for the rest of this scope, so it must be declared after the resolver it
  // refers to.
  ScopedSeam<DescriptorResolver> use(resolver);
  ApplyGUIDataToTree(&root);
  EXPECT_EQ(resolver.log.Calls(), (std::vector<std::string>{"Resolve 5000 10/1 0",
                                                             "Resolve 204 15/3 3",
                                                             "Resolve 526 15/3 3"}));
  resolver.log.Clear();
  // The walk may start at a page instead of the root; it then covers just that page's two leaves.
  ApplyGUIDataToTree(third);
  EXPECT_EQ(resolver.log.Calls().size(), 2u);
}

}  // namespace
}  // namespace unitconf
