// The installation's catalog data against the descriptor parsers: every item of every page
// of our models (printer, multifunction device, print server, and their network-card and
// wireless descriptions), as a status check over the simulated fleet lists them, becomes a
// leaf whose descriptor is the one its GUI type names. The test lists every item.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "fleet_list.h"
#include "model_tree.h"
#include "unitconf/items/descriptor_factory.h"

namespace unitconf::testing_fleet {
namespace {

// Items whose setting-info text comes with a later part of the configurator: the mail-test
// button's target text comes with the network feature dialogs.
const std::set<std::pair<int32_t, uint32_t>> kTextsStillToCome = {{kNetworkCategory, 470}};

class CatalogDataTest : public FleetListTest {};

TEST_F(CatalogDataTest, EveryItemOfOurModelsHasTheDescriptorOfItsGuiType) {
  testing_tree::OidData oid;
  ASSERT_TRUE(oid.ok());
  std::set<std::string> categories_seen;
  for (const char* personality : {"printer", "mfp", "printserver"}) {
    const testfleet::Device& device = fleet_.Of(personality);
    const DeviceRecord* record = Find(device);
    ASSERT_NE(record, nullptr) << personality;
    InterTreeNode root(kRootCategory, -1, u"", 0);
    testing_tree::AddModelCategories(oid, *record, &root);
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(&root, &pages);
    EXPECT_FALSE(pages.empty()) << personality;

    for (InterTreeNode* page : pages) {
      categories_seen.insert(std::string(personality) + " " + std::to_string(page->categoryId));
      for (auto& child : page->children) {
        const LeafTreeNode* leaf = child->AsLeaf();
        DescriptorClass expected{};
        const bool has_class =
            DescriptorClassOf(leaf->GuiType(), page->categoryId, leaf->ItemId(), &expected);
        const bool still_to_come = kTextsStillToCome.count({page->categoryId, leaf->ItemId()}) != 0;
        const std::string text(leaf->settingInfo.begin(), leaf->settingInfo.end());
        const std::string made =
            leaf->guiData != nullptr ? DescriptorClassName(leaf->guiData->descriptorClass)
            : has_class              ? "no descriptor: the text does not parse"
                                     : "no descriptor for this GUI type yet";
        std::cout << device.model << " " << page->categoryId << "/" << page->pageId << " item "
                  << leaf->ItemId() << " GUI " << leaf->GuiType() << " \"" << text << "\": "
                  << made << "\n";
        if (has_class && !still_to_come) {
          ASSERT_NE(leaf->guiData, nullptr)
              << device.model << " item " << leaf->ItemId() << ": \"" << text << "\"";
          EXPECT_EQ(leaf->guiData->descriptorClass, expected) << leaf->ItemId();
          EXPECT_FALSE(leaf->guiData->title.empty() && leaf->GuiType() != 61 &&
                       leaf->GuiType() != 62)
              << leaf->ItemId();
        } else if (!has_class) {
          EXPECT_EQ(leaf->guiData, nullptr) << leaf->ItemId();
        }
      }
    }
  }
  // Device settings for all three, the network interface for the maker's devices, and the
  // wireless settings of the multifunction device's wireless card.
  for (const char* seen : {"printer 10", "mfp 10", "printserver 10", "printer 11", "mfp 11",
                           "printserver 11", "mfp 17"}) {
    EXPECT_TRUE(categories_seen.count(seen)) << seen;
  }
}

}  // namespace
}  // namespace unitconf::testing_fleet
