// What a person can reach from the fleet's devices: the trees the program builds (the tree
// builder over the status check's records, never a page made by hand) hold every feature
// dialog's pane, the guard pages' group masters with their members, the guard pages that
// several devices share, and the tree of a device that answers SNMPv3 only while both
// protocols are allowed.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include "engine_fleet.h"
#include "model_tree.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/values/item_output_mode.h"

namespace unitconf::testing_fleet {
namespace {

class ReachableTest : public EngineFleetListTest {
 protected:
  bool ListsFieldDevices() const override { return true; }

  // The tree the program builds for these devices (the first one's values read).
  void Build(const std::vector<const testfleet::Device*>& devices, InterTreeNode* root, int* result) {
    std::vector<std::u16string> ids;
    std::vector<DeviceRecord> records;
    for (const testfleet::Device* device : devices) {
      const DeviceRecord* record = Find(*device);
      ASSERT_NE(record, nullptr) << device->personality << " is not listed";
      ids.push_back(IdOf(*record));
      records.push_back(*record);
    }
    *result = model_.BuildSettingTree(ids, records, 0, root);
  }
  static InterTreeNode* PageOf(InterTreeNode* root, int32_t category, int32_t page_id) {
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(root, &pages);
    for (InterTreeNode* page : pages) {
      if (page->categoryId == category && page->pageId == page_id) return page;
    }
    return nullptr;
  }
  static LeafTreeNode* ItemOf(InterTreeNode* page, uint32_t item) {
    for (auto& child : page->children) {
      if (child->AsLeaf()->ItemId() == item) return child->AsLeaf();
    }
    return nullptr;
  }

  CatalogSettingModel model_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
};

constexpr int32_t kLastPaneKind = 24;

// Pane kinds that open a feature dialog, with the device whose tree must offer them.
struct FeatureKind {
  int32_t kind;
  const char* what;
};
constexpr FeatureKind kFeatureKinds[] = {
    {14, "wireless settings (dialog 164, its search and the tab question)"},
    {15, "WEP keys"},
    {17, "user function guard, first generation (dialog 182)"},
    {18, "user function guard, second generation (dialog 185)"},
    {19, "wired 802.1x (dialog 188)"},
    {20, "user function guard, third generation (dialog 198)"},
    {21, "the scanner's user function guard (dialog 198, scan destinations)"},
};

TEST_F(ReachableTest, TheProgramsTreesReachEveryFeatureDialog) {
  const testfleet::Device* devices[] = {&fleet_.Of("printer"), &fleet_.Of("mfp"), &fleet_.Of("printserver"),
                                        &fleet_.Field("fullprinter"), &fleet_.Field("fullmfp")};
  std::map<int32_t, std::set<std::string>> kinds;
  for (const testfleet::Device* device : devices) {
    SCOPED_TRACE(device->personality);
    InterTreeNode root(kRootCategory, -1, u"", 0);
    int result = -1;
    Build({device}, &root, &result);
    EXPECT_EQ(result, 0);
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(&root, &pages);
    for (InterTreeNode* page : pages) {
      for (auto& child : page->children) {
        const int32_t kind = GetItemDlgKind(child->AsLeaf(), page, u"0");
        if (kind != 0) kinds[kind].insert(device->personality);
      }
    }
  }
  for (const auto& [kind, where] : kinds) {
    std::cout << "pane kind " << kind << ":";
    for (const std::string& personality : where) std::cout << " " << personality;
    std::cout << "\n";
  }
  for (const FeatureKind& feature : kFeatureKinds) {
    EXPECT_TRUE(kinds.count(feature.kind)) << "no fleet device's tree reaches " << feature.what;
  }
  for (int32_t kind = 1; kind <= kLastPaneKind; ++kind) {
    EXPECT_TRUE(kinds.count(kind)) << "no fleet device's tree reaches pane kind " << kind;
  }
  // The complete multifunction device offers the wireless tab and the wired 802.1x page.
  InterTreeNode root(kRootCategory, -1, u"", 0);
  int result = -1;
  Build({&fleet_.Field("fullmfp")}, &root, &result);
  EXPECT_NE(PageOf(&root, kNetworkCategory, 42), nullptr);
  EXPECT_NE(PageOf(&root, kWirelessCategory, 2), nullptr);
  EXPECT_NE(PageOf(&root, kWirelessCategory, 5), nullptr);
}

// The guard pages' items form their groups: the master leads, every member of the page is
// its member, so a dialog's edits check the master's row and the send takes the group.
TEST_F(ReachableTest, TheGuardPagesHoldTheirGroupMasters) {
  const struct {
    const char* personality;
    int32_t page;
    uint32_t master;
  } cases[] = {{"printer", 13, 5187}, {"printer", 29, 338}, {"mfp", 26, 5218}, {"mfp", 23, 301}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.personality) + " page " + std::to_string(c.page));
    InterTreeNode root(kRootCategory, -1, u"", 0);
    int result = -1;
    Build({&fleet_.Of(c.personality)}, &root, &result);
    InterTreeNode* page = PageOf(&root, kDeviceCategory, c.page);
    ASSERT_NE(page, nullptr);
    LeafTreeNode* master = ItemOf(page, c.master);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->groupRole, kGroupMaster);
    const auto& listed = SettingTables().DeviceItemGroups.at(static_cast<int32_t>(c.master));
    size_t on_page = 0;
    for (int32_t member : listed) on_page += ItemOf(page, static_cast<uint32_t>(member)) != nullptr;
    EXPECT_EQ(master->groupMembers.size(), on_page);
    EXPECT_GT(on_page, 3u);
    for (LeafTreeNode* member : master->groupMembers) EXPECT_EQ(member->groupMaster, master);
  }
}

// Several open devices of a model share its guard pages, so the capacity check over several
// devices can be reached.
TEST_F(ReachableTest, SeveralDevicesShareTheGuardPages) {
  const struct {
    const char* personality;
    std::vector<int32_t> pages;
  } cases[] = {{"printer", {13, 29}}, {"mfp", {26, 23}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.personality);
    InterTreeNode root(kRootCategory, -1, u"", 0);
    int result = -1;
    Build({&fleet_.Of(c.personality, 0), &fleet_.Of(c.personality, 1)}, &root, &result);
    EXPECT_EQ(result, 0);
    for (int32_t page_id : c.pages) {
      InterTreeNode* page = PageOf(&root, kDeviceCategory, page_id);
      ASSERT_NE(page, nullptr) << page_id;
      EXPECT_GT(page->children.size(), 5u) << page_id;
    }
  }
}

// With both protocols allowed, a device that answers SNMPv3 only opens with all of its
// categories: the print server's pages are read in the one mode it answers.
TEST_F(ReachableTest, AnSnmpV3OnlyDeviceOpensWithBothProtocolsAllowed) {
  ASSERT_FALSE(fleet_.v3_only.empty());
  InterTreeNode root(kRootCategory, -1, u"", 0);
  int result = -1;
  Build({&fleet_.v3_only.front()}, &root, &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ui_.MessageIds().empty()) << ui_.MessageIds().front();
  EXPECT_NE(PageOf(&root, kPrivateMibCategory, 1), nullptr);
  EXPECT_NE(PageOf(&root, kDeviceCategory, 1), nullptr);
}

}  // namespace
}  // namespace unitconf::testing_fleet
