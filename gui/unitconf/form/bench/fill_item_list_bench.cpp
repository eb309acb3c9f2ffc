// The settings form view's refresh after a pane commit: FillItemList and
// RefreshNewValueColumn (with the check marks) over every page of the multifunction model's
// device and network categories, each item holding a read and a new value, with the
// program's real edit states and value texts; the largest page alone; and a generated page
// of 100 items. Also the repeated table at the device's count bound (1,000 repetitions).
// Figures in docs/benchmarks.md. Not a test.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "common/user_folder.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "platform/text.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/form/settings_form_view.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/seam_slot.h"
#include "unitconf/values/descriptor_resolution.h"

namespace {

using namespace unitconf;

DeviceRecord Record() {
  DeviceRecord r;
  std::memset(&r, 0, sizeof r);
  r.deviceKind = 1;
  std::strcpy(r.modelName, "QM-4055ci");
  std::strcpy(r.itemText5018, "2XD_S000.002.301");
  std::strcpy(r.nicText, "3");
  return r;
}

// Every item read ("1" under its page's key) and edited ("2").
void FillValues(InterTreeNode* node) {
  for (auto& child : node->children) {
    if (LeafTreeNode* leaf = child->AsLeaf()) {
      const std::u16string key = PageValueKey(*node);
      leaf->readOk = 1;
      leaf->readValues[key] = u"1";
      leaf->setValues[key] = u"2";
      leaf->setFlags[key] = 1;
      leaf->changed = 1;
    } else if (InterTreeNode* inner = child->AsInner()) {
      inner->valuesRead = 1;
      FillValues(inner);
    }
  }
}

struct Model {
  fakes::FakeDocument doc;
  fakes::FakeMainFrame frame;
  std::vector<InterTreeNode*> pages;
  InterTreeNode* largest = nullptr;
};

void BuildModel(Model& m) {
  const std::vector<DeviceRecord> records = {Record()};
  InterTreeNode* device = m.doc.Root().AddChildNode(kDeviceCategory, u"", 1);
  BuildDeviceCategory(records, device);
  InterTreeNode* network = m.doc.Root().AddChildNode(kNetworkCategory, u"", 1);
  BuildNetworkCategory(records, network);
  FillValues(&m.doc.Root());
  ApplyGUIDataToTree(&m.doc.Root());
  for (InterTreeNode* category : {device, network}) {
    for (auto& page : category->children) {
      m.pages.push_back(page->AsInner());
      if (m.largest == nullptr || page->AsInner()->children.size() > m.largest->children.size()) {
        m.largest = page->AsInner();
      }
    }
  }
}

Model& MultifunctionModel() {
  static Model model;
  static const bool built = (BuildModel(model), true);
  (void)built;
  return model;
}

// A pane's commit on the page: the list filled as the page change leaves it, then the
// refresh of the controls (changed items checked, new values, check images).
void Refresh(CunitconfSettingFormView& form, ConfiguratorDocument& doc, InterTreeNode* page) {
  doc.Fields().currentPage = page;
  form.FillItemList();
  form.LoadControls();
}

void EveryPage(benchmark::State& state) {
  Model& m = MultifunctionModel();
  CunitconfSettingFormView form(m.doc, m.frame);
  size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (InterTreeNode* page : m.pages) {
      Refresh(form, m.doc, page);
      rows += form.state.rows.size();
    }
  }
  state.counters["pages"] = static_cast<double>(m.pages.size());
  state.counters["rows"] = static_cast<double>(rows);
}

void LargestPage(benchmark::State& state) {
  Model& m = MultifunctionModel();
  CunitconfSettingFormView form(m.doc, m.frame);
  for (auto _ : state) Refresh(form, m.doc, m.largest);
  state.counters["rows"] = static_cast<double>(form.state.rows.size());
}

// A page of n edit items, or one table item repeated n times over two members.
void GeneratedPage(benchmark::State& state, bool repeated) {
  fakes::FakeDocument doc;
  fakes::FakeMainFrame frame;
  InterTreeNode* page = doc.Root().AddChildNode(kDeviceCategory, u"", 1)->AddChildNode(2, u"", 0);
  const int n = static_cast<int>(state.range(0));
  auto add = [&](uint32_t id, int16_t gui) {
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = gui;
    LeafTreeNode* leaf = page->AddLeaf(type, u"", {}, u"", 0);
    leaf->guiData = std::make_unique<ItemGUIData>();
    leaf->guiData->title = u"Item %d";
    leaf->readOk = 1;
    return leaf;
  };
  if (repeated) {
    LeafTreeNode* table = add(9000, 70);
    auto data = std::make_unique<IndexOidRepeat_ItemGUIData>();
    data->repeatedItemIds = {9001, 9002};
    table->guiData = std::move(data);
    table->readValues[u"0"] = plat::ToUtf16(std::to_string(n));
    for (uint32_t id : {9001u, 9002u}) {
      LeafTreeNode* member = add(id, 71);
      for (int i = 1; i <= n; ++i) member->readValues[plat::ToUtf16(std::to_string(i))] = u"abc";
    }
  } else {
    for (int i = 0; i < n; ++i) add(static_cast<uint32_t>(9000 + i), 1)->readValues[u"0"] = u"abc";
  }
  CunitconfSettingFormView form(doc, frame);
  for (auto _ : state) Refresh(form, doc, page);
  state.counters["rows"] = static_cast<double>(form.state.rows.size());
}

BENCHMARK(EveryPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(LargestPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GeneratedPage, items, false)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GeneratedPage, repeated, true)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  plat::TestInstallation install(PELORIN_STAGE_DIR);
  std::string folder = install.folder();
  folder.pop_back();
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
  Clear_InstallDirCache();
  InitSettingTables();
  ProcessCatalogTables::Build();
  LoadOidDataLibrary();
  CatalogSettingModel model;
  ItemDescriptorResolver resolver;
  ScopedSeam<SettingModel> use_model(model);
  ScopedSeam<DescriptorResolver> use_resolver(resolver);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  FreeOidDataLibraries();
  ProcessCatalogTables::Release();
  return 0;
}
