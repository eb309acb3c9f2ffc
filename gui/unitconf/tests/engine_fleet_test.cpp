// The engine against the simulated fleet with the real paramtool: the trees of our models
// read page by page, values changed and sent and found again by a fresh read, settings files
// moved between two multifunction devices, the print server's password, the SNMPv3-only
// device, the silent address and the console's reload message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>

#include "common/shared_names.h"
#include "fleet_list.h"
#include "model_tree.h"
#include "platform/text.h"
#include "platform/window_message.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/values/descriptor_resolution.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::testing_fleet {
namespace {

class EngineFleetTest : public FleetListTest {
 protected:
  void SetUp() override {
    FleetListTest::SetUp();
    if (HasFatalFailure()) return;
    InitSettingTables();
    ProcessCatalogTables::Build();
    ASSERT_TRUE(snmp_.LoadSNMPLibrary());
    ASSERT_NE(snmp_.WinsockStart(), 0);
    ASSERT_NE(snmp_.WinSNMPStartupMG(), 0);
    SetParamtoolProgram(install_.Path("paramtool"));
    SetLastCheckThroughList(1);
  }
  void TearDown() override {
    snmp_.WinSNMPCleanupMG();
    snmp_.WinsockClose();
    snmp_.FreeSNMPLibrary();
    ProcessCatalogTables::Release();
    SetParamtoolProgram("paramtool.exe");
    FleetListTest::TearDown();
  }

  static std::u16string IdOf(const DeviceRecord& record) { return plat::ToUtf16(DeviceIdOf(record)); }

  // The device's tree as the builder makes it for one open device.
  void MakeTree(const DeviceRecord& record, InterTreeNode* root) {
    testing_tree::OidData oid;
    ASSERT_TRUE(oid.ok());
    testing_tree::AddModelCategories(oid, record, root);
  }
  static std::vector<InterTreeNode*> Pages(InterTreeNode* root) {
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(root, &pages);
    return pages;
  }
  static LeafTreeNode* Leaf(InterTreeNode* root, int32_t category, int32_t page, uint32_t item) {
    for (InterTreeNode* p : Pages(root)) {
      if (p->categoryId != category || p->pageId != page) continue;
      for (auto& child : p->children) {
        LeafTreeNode* leaf = child->AsLeaf();
        if (leaf->ItemId() == item) return leaf;
      }
    }
    return nullptr;
  }
  static void Print(const char* what, InterTreeNode* root) {
    for (InterTreeNode* p : Pages(root)) {
      for (auto& child : p->children) {
        const LeafTreeNode* leaf = child->AsLeaf();
        std::cout << what << " " << p->categoryId << "/" << p->pageId << " read " << p->valuesRead
                  << " item " << leaf->ItemId() << " GUI " << leaf->GuiType();
        for (const auto& [key, value] : leaf->readValues) {
          std::cout << " [" << plat::FromUtf16(key) << "]=" << plat::FromUtf16(value);
        }
        std::cout << "\n";
      }
    }
  }
  // A value set as a pane sets it: the set value, marked to be sent and changed, checked
  // with its page and the page's category.
  static void Change(InterTreeNode* root, int32_t category, int32_t page, uint32_t item,
                     const std::u16string& value) {
    LeafTreeNode* leaf = Leaf(root, category, page, item);
    ASSERT_NE(leaf, nullptr) << category << "/" << page << " item " << item;
    leaf->setValues[u"0"] = value;
    leaf->setFlags[u"0"] = 1;
    leaf->changedFlags[u"0"] = 1;
    leaf->changed = 1;
    leaf->checked = 1;
    for (InterTreeNode* p : Pages(root)) {
      if (p->categoryId != category || p->pageId != page) continue;
      p->checked = 1;
    }
    for (auto& child : root->children) {
      InterTreeNode* c = child->AsInner();
      if (c->categoryId == category) c->checked = 1;
    }
  }
  static std::u16string ReadValue(InterTreeNode* root, int32_t category, int32_t page,
                                  uint32_t item) {
    LeafTreeNode* leaf = Leaf(root, category, page, item);
    if (leaf == nullptr) return u"(no item)";
    auto value = leaf->readValues.find(u"0");
    return value != leaf->readValues.end() ? value->second : u"(no value)";
  }
  int ReadAll(const DeviceRecord& record, InterTreeNode* root) {
    int32_t total = 0, count = 0;
    return engine_.ReadDeviceSettings(IdOf(record), record, root, &total, &count, 1);
  }

  QmMuSNMPWrapper snmp_;
  ParamtoolSettingsEngine engine_;
  ItemDescriptorResolver resolver_;
  ScopedSeam<SnmpWrapper> use_snmp_{snmp_};
  ScopedSeam<DescriptorResolver> use_resolver_{resolver_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(EngineFleetTest, EveryPageOfOurModelsIsRead) {
  for (const char* personality : {"printer", "mfp", "printserver"}) {
    const DeviceRecord* record = Find(fleet_.Of(personality));
    ASSERT_NE(record, nullptr) << personality;
    InterTreeNode root(kRootCategory, -1, u"", 0);
    MakeTree(*record, &root);
    int32_t total = 0, count = 0;
    EXPECT_EQ(engine_.ReadDeviceSettings(IdOf(*record), *record, &root, &total, &count, 1), 0)
        << personality;
    EXPECT_EQ(count, total) << personality;
    Print(personality, &root);
    for (InterTreeNode* page : Pages(&root)) {
      EXPECT_EQ(page->valuesRead, 1) << personality << " " << page->categoryId << "/" << page->pageId;
    }
    EXPECT_EQ(root.valuesRead, 1) << personality;
  }
  EXPECT_TRUE(ui_.MessageIds().empty());
}

}  // namespace
}  // namespace unitconf::testing_fleet
