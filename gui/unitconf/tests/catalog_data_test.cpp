// The installation's catalog data against the descriptor parsers: every item of every page
// of our models (printer, multifunction device, print server, and their network-card and
// wireless descriptions), as a status check over the simulated fleet lists them, becomes a
// leaf whose descriptor is the one its GUI type names. The test lists every item.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>
#include <set>

#include "fleet_list.h"
#include "model_tree.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/descriptor_factory.h"

namespace unitconf::testing_fleet {
namespace {

// Items whose setting-info text comes with a later part of the configurator: the mail-test
// button's target text comes with the network feature dialogs.
const std::set<std::pair<int32_t, uint32_t>> kTextsStillToCome = {{kNetworkCategory, 470}};
// The network card's "Apply Settings": its number after the title is the closing command's
// guard number, not a unit text.
constexpr int32_t kApplySettingsItem = 191;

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


// The item ids of an OID catalogue file of the installation, in file order.
std::vector<int32_t> CatalogueItems(const std::string& file) {
  std::vector<int32_t> ids;
  std::ifstream in(file, std::ios::binary);
  bool header_next = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header_next) ids.push_back(std::atoi(line.c_str()));
    header_next = line == "<OID>";
  }
  return ids;
}

bool IsNumber(const std::u16string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A text that is still a message id: the message it names is missing from the catalog.
bool IsUnresolvedMessageId(const std::u16string& text) {
  static const std::regex id("[A-Z]{3}[0-9]{9}");
  return std::regex_match(std::string(text.begin(), text.end()), id);
}

// The fields of a descriptor that name something else: a missing item or message, an
// unknown class, a unit text that is a number (a length or range left in the text).
std::vector<std::string> FaultsOf(const ItemGUIData& data, const std::set<int32_t>& catalogue, uint32_t item) {
  std::vector<std::string> faults;
  std::vector<std::u16string> texts = {data.title};
  // The network card's "Apply Settings" carries the closing command's guard number there.
  const auto* after = DescriptorAs<ItemGUIData_AfterStr>(&data);
  if (after != nullptr && IsNumber(after->afterText)) faults.push_back("numeric after-text");
  if (after != nullptr) texts.push_back(after->afterText);
  if (const auto* list = DescriptorAs<List_ItemGUIData>(&data)) {
    for (const auto& [value, label] : list->labelsByValue) texts.push_back(label);
  }
  if (const auto* radio = DescriptorAs<Radio_ItemGUIData>(&data)) {
    texts.push_back(radio->label1);
    texts.push_back(radio->label2);
  }
  for (const std::u16string& text : texts) {
    if (IsUnresolvedMessageId(text)) faults.push_back("missing message " + std::string(text.begin(), text.end()));
  }
  const auto known = [&](int32_t id) { return id <= 0 || catalogue.count(id) != 0; };
  if (const auto* judge = DescriptorAs<JudgeEdit_ItemGUIData>(&data); judge && !known(judge->judgeItemId)) {
    faults.push_back("judge item " + std::to_string(judge->judgeItemId) + " missing");
  }
  if (const auto* radios = DescriptorAs<IndexOidSupportRadios_ItemGUIData>(&data);
      radios && !known(radios->sourceItemId)) {
    faults.push_back("support item " + std::to_string(radios->sourceItemId) + " missing");
  }
  if (const auto* spin = DescriptorAs<Spin_ItemGUIData>(&data); spin && spin->minValue > spin->maxValue) {
    faults.push_back("range " + std::to_string(spin->minValue) + " > " + std::to_string(spin->maxValue));
  }
  (void)item;
  return faults;
}

// Every item of both OID catalogues, whether or not a model lists it, through the real
// parsers: each parses as its GUI type says, and what its fields name is there.
TEST_F(CatalogDataTest, EveryCatalogueItemParsesAndNamesWhatExists) {
  testing_tree::OidData oid;
  ASSERT_TRUE(oid.ok());
  const struct {
    const char* file;
    int32_t catalogue;
    int32_t category;
  } files[] = {{"DEVOID.dat", 0, kDeviceCategory}, {"NICOID.dat", 1, kNetworkCategory}};
  for (const auto& f : files) {
    const std::vector<int32_t> ids = CatalogueItems(install_.Path(f.file));
    ASSERT_GT(ids.size(), 50u) << f.file;
    const std::set<int32_t> catalogue(ids.begin(), ids.end());
    InterTreeNode page(f.category, 1, u"", 0);
    for (int32_t id : ids) {
      OidTypeInfo info{};
      ASSERT_TRUE(oid.TypeOf(f.catalogue, id, &info)) << f.file << " " << id;
      const std::u16string text = oid.SettingInfoOf(f.catalogue, id);
      page.AddLeaf(info, text, {}, u"", 0);
      const LeafTreeNode* leaf = page.children.back()->AsLeaf();
      const std::string where = std::string(f.file) + " item " + std::to_string(id) + " GUI " +
                                std::to_string(leaf->GuiType()) + " \"" + std::string(text.begin(), text.end()) + "\"";
      DescriptorClass expected{};
      if (!DescriptorClassOf(leaf->GuiType(), f.category, leaf->ItemId(), &expected)) continue;
      if (kTextsStillToCome.count({f.category, leaf->ItemId()}) != 0) continue;
      ASSERT_NE(leaf->guiData, nullptr) << where;
      EXPECT_EQ(leaf->guiData->descriptorClass, expected) << where;
      std::vector<std::string> faults = FaultsOf(*leaf->guiData, catalogue, leaf->ItemId());
      if (f.category == kNetworkCategory && id == kApplySettingsItem) std::erase(faults, "numeric after-text");
      for (const std::string& fault : faults) ADD_FAILURE() << where << ": " << fault;
    }
  }
}

// The judge item a descriptor names, when the item's edit state needs it on the page:
// negative for none (the GUI types whose negative judge means "no condition" and the
// switched length's pair 0 and 1 give none); false when the descriptor names no judge.
bool JudgeNeeded(const LeafTreeNode& leaf, int32_t* judge) {
  const ItemGUIData* data = leaf.guiData.get();
  const int16_t gui = leaf.GuiType();
  if (gui == 64) return false;   // a WEP key's size: never shown, whatever its judge
  if (const auto* d = DescriptorAs<JudgeEditMinMaxSwitchLen_ItemGUIData>(data)) {
    *judge = d->judgeItemId == 0 && d->judgeValue == 1 ? -1 : d->judgeItemId;
  } else if (const auto* d = DescriptorAs<JudgeEdit_ItemGUIData>(data)) {
    *judge = d->judgeItemId < 0 && gui == 63 ? -1 : d->judgeItemId;
  } else if (const auto* d = DescriptorAs<JudgeButton_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
    return d->judgeItemId >= 0;
  } else if (const auto* d = DescriptorAs<ConfirmMinMaxPasswd_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
  } else if (const auto* d = DescriptorAs<JudgeConfirmPasswd_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
  } else if (const auto* d = DescriptorAs<JudgeRadio_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
  } else if (const auto* d = DescriptorAs<JudgeSpin_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
  } else if (const auto* d = DescriptorAs<JudgeList_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
  } else if (const auto* d = DescriptorAs<DuplexSupport_ItemGUIData>(data)) {
    *judge = d->judgeItemId;
  } else {
    return false;
  }
  return *judge != -1 || (gui != 63 && gui != 82);
}

// Every item of every page of our models can be given a row in the form: the judge item its
// edit state needs is on its page (an item whose judge is missing is never shown, so never
// edited or sent), and an item that is listed only as a table row is a row of a table item of
// its page.
TEST_F(CatalogDataTest, EveryItemOfOurPagesCanBeListed) {
  testing_tree::OidData oid;
  ASSERT_TRUE(oid.ok());
  for (const char* personality : {"printer", "mfp", "printserver"}) {
    const DeviceRecord* record = Find(fleet_.Of(personality));
    ASSERT_NE(record, nullptr) << personality;
    InterTreeNode root(kRootCategory, -1, u"", 0);
    testing_tree::AddModelCategories(oid, *record, &root);
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(&root, &pages);
    for (InterTreeNode* page : pages) {
      std::set<int32_t> items, table_rows;
      for (auto& child : page->children) {
        const LeafTreeNode* leaf = child->AsLeaf();
        items.insert(static_cast<int32_t>(leaf->ItemId()));
        if (const auto* table = DescriptorAs<IndexOidRepeat_ItemGUIData>(leaf->guiData.get())) {
          table_rows.insert(table->repeatedItemIds.begin(), table->repeatedItemIds.end());
        }
      }
      for (auto& child : page->children) {
        const LeafTreeNode* leaf = child->AsLeaf();
        const std::string where = std::string(personality) + " page " + std::to_string(page->categoryId) + "/" +
                                  std::to_string(page->pageId) + " item " + std::to_string(leaf->ItemId());
        int32_t judge = -1;
        if (JudgeNeeded(*leaf, &judge) && judge != -1) {
          EXPECT_TRUE(items.count(judge)) << where << ": its judge item " << judge << " is not on the page";
        } else if (JudgeNeeded(*leaf, &judge)) {
          ADD_FAILURE() << where << ": no judge item, so it is never shown";
        }
        const int16_t gui = leaf->GuiType();
        if (gui == 71 || (gui >= 89 && gui <= 94)) {
          EXPECT_TRUE(table_rows.count(static_cast<int32_t>(leaf->ItemId())))
              << where << ": shown only as a table's row, and no table item of the page lists it";
        }
      }
    }
  }
}

// Every page of our models that holds members of an item group of the device settings
// holds one of the masters that list them, so the group forms and its edits are sent.
TEST_F(CatalogDataTest, EveryGroupedPageHoldsItsMaster) {
  InitSettingTables();
  testing_tree::OidData oid;
  ASSERT_TRUE(oid.ok());
  const ItemGroups& groups = SettingTables().DeviceItemGroups;
  for (const char* personality : {"printer", "mfp"}) {
    const DeviceRecord* record = Find(fleet_.Of(personality));
    ASSERT_NE(record, nullptr) << personality;
    InterTreeNode root(kRootCategory, -1, u"", 0);
    testing_tree::AddDeviceCategory(oid, *record, &root);
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(&root, &pages);
    for (InterTreeNode* page : pages) {
      std::set<int32_t> items;
      for (auto& child : page->children) items.insert(static_cast<int32_t>(child->AsLeaf()->ItemId()));
      for (int32_t item : items) {
        bool member = false, master_there = false;
        for (const auto& [master, members] : groups) {
          if (std::find(members.begin(), members.end(), item) == members.end()) continue;
          member = true;
          master_there = master_there || items.count(master) != 0;
        }
        EXPECT_TRUE(!member || master_there)
            << personality << " page " << page->pageId << ": item " << item << " without its group's master";
      }
    }
  }
}

}  // namespace
}  // namespace unitconf::testing_fleet
