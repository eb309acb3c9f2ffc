// A setting tree built from the catalog's type records and driven through the seams' fakes
// the way the shell will drive the real subsystems: the document's root, the model's build,
// the engine's read that fills values and resolves the descriptors, a pane's request to the
// frame, a feature dialog and the engine's item send.
#include <gtest/gtest.h>

#include <cstring>

#include "model_tree.h"
#include "platform/test_installation.h"
#include "unitconf/fakes/fake_dialogs.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/fakes/fake_shell.h"

namespace unitconf {
namespace {

// The record of a multifunction device with its wireless card, as a status check leaves it.
DeviceRecord MultifunctionRecord() {
  DeviceRecord r{};
  r.answered = 1;
  r.deviceKind = 1;
  std::strcpy(r.descriptionText, "Quenmar QM-4055ci");
  std::strcpy(r.modelName, "QM-4055ci");
  std::strcpy(r.itemText5018, "2XD_S000.002.301");
  std::strcpy(r.nicText, "2201");
  std::strcpy(r.itemText82, "2.0");
  r.capabilities[0] = 0xFF;  // no capability entries
  return r;
}

class SeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_TRUE(oid_.ok());
  }
  plat::TestInstallation install_;
  testing_tree::OidData oid_;
};

TEST_F(SeamsTest, ACatalogTreeThroughTheFakes) {
  fakes::FakeDocument document;
  fakes::FakeSettingModel model;
  fakes::FakeSettingsEngine engine;
  fakes::FakeDescriptorResolver resolver;
  fakes::FakeMainFrame frame;
  fakes::FakeFeatureDialogs dialogs;
  ScopedSeam<ConfiguratorDocument> use_document(document);
  ScopedSeam<SettingModel> use_model(model);
  ScopedSeam<SettingsEngine> use_engine(engine);
  ScopedSeam<DescriptorResolver> use_resolver(resolver);
  ScopedSeam<MainFrameRequests> use_frame(frame);
  ScopedSeam<FeatureDialogs> use_dialogs(dialogs);

  DocumentFields& fields = Seam<ConfiguratorDocument>()->Fields();
  fields.deviceKeys = {u"QMA000000250602001ce00009ca127000010002"};
  fields.records = {MultifunctionRecord()};

  // The model builds the tree from the catalog; the engine's read gives every item a value
  // and resolves the descriptors of what it read.
  model.onBuild = [&](const std::vector<DeviceRecord>& records, InterTreeNode* root) {
    testing_tree::AddModelCategories(oid_, records[0], root);
    return 0;
  };
  engine.onRead = [](const DeviceRecord&, InterTreeNode* node) {
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(node, &pages);
    for (InterTreeNode* page : pages) {
      for (auto& child : page->children) {
        LeafTreeNode* leaf = child->AsLeaf();
        leaf->readValues.insert_or_assign(PageValueKey(*page), std::u16string(u"1"));
        leaf->readOk = 1;
      }
      page->valuesRead = 1;
    }
    ApplyGUIDataToTree(node);
    return 0;
  };

  ASSERT_EQ(Seam<SettingModel>()->BuildSettingTree(fields.deviceKeys, fields.records, 0,
                                                    fields.root),
            0);
  ASSERT_EQ(fields.root->children.size(), 3u);  // device, network interface, wireless
  InterTreeNode* device = fields.root->children[0]->AsInner();
  EXPECT_EQ(device->categoryId, kDeviceCategory);
  EXPECT_EQ(fields.root->children[1]->AsInner()->categoryId, kNetworkCategory);
  EXPECT_EQ(fields.root->children[2]->AsInner()->categoryId, kWirelessCategory);

  ASSERT_EQ(Seam<SettingsEngine>()->ReadDeviceSettings(fields.deviceKeys[0], fields.records[0],
                                                       device, nullptr, nullptr, 0),
            0);
  std::vector<InterTreeNode*> device_pages;
  testing_tree::CollectPages(device, &device_pages);
  ASSERT_FALSE(device_pages.empty());
  size_t device_items = 0;
  for (InterTreeNode* page : device_pages) {
    EXPECT_EQ(page->valuesRead, 1);
    device_items += page->children.size();
  }
  // Every leaf of the category read, and only those, was resolved with the key "0".
  const std::vector<std::string> resolved = resolver.log.Calls();
  EXPECT_EQ(resolved.size(), device_items);
  for (const std::string& call : resolved) {
    EXPECT_EQ(call.substr(call.size() - 2), " 0") << call;
    EXPECT_NE(call.find(" 10/"), std::string::npos) << call;
  }

  // The form view chooses a page; a pane asks for it to be read again, opens a dialog and
  // sends its item at once.
  InterTreeNode* first_page = device_pages.front();
  Seam<ConfiguratorDocument>()->SetCurrentPage(first_page);
  EXPECT_EQ(fields.currentPage, first_page);
  EXPECT_EQ(document.hints, (std::vector<int32_t>{kHintCurrentPage}));
  Seam<MainFrameRequests>()->ReadPage();
  EXPECT_EQ(frame.log.Calls(), (std::vector<std::string>{"ReadPage"}));

  LeafTreeNode* item = first_page->children.front()->AsLeaf();
  ASSERT_NE(item->guiData, nullptr);
  EXPECT_EQ(Seam<FeatureDialogs>()->RunWirelessGeneral(item, first_page, u"0", &fields.records,
                                                       fields.deviceKeys[0], nullptr),
            winkit::IDOK);
  EXPECT_EQ(Seam<SettingsEngine>()->SendItemSettings(fields.deviceKeys[0], fields.records[0],
                                                     first_page->categoryId, item,
                                                     fields.password),
            0);
  const std::vector<std::string> engine_calls = engine.log.Calls();
  ASSERT_EQ(engine_calls.size(), 2u);
  EXPECT_EQ(engine_calls[0],
            "ReadDeviceSettings QMA000000250602001ce00009ca127000010002 10/-1 0");
  EXPECT_EQ(engine_calls[1], "SendItemSettings QMA000000250602001ce00009ca127000010002 10 " +
                                 std::to_string(item->ItemId()));
  EXPECT_EQ(dialogs.log.Calls().size(), 1u);
  EXPECT_EQ(model.log.Calls(), (std::vector<std::string>{"BuildSettingTree 1 0"}));
}

}  // namespace
}  // namespace unitconf
