// The setting tree builder without the device read: the device and network categories of
// the multifunction model for one and for ten open devices, against the catalog calls the
// build makes (page and resource lists, selection lists, type records and setting-info
// texts of every item) timed alone; and the device category of generated models of 500 to
// 2,500 items (pages of 100 choice items), to show the growth. Figures in
// docs/benchmarks.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "common/user_folder.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/setting_tree_builder.h"

namespace {

std::vector<DeviceRecord> Records(int count) {
  std::vector<DeviceRecord> records(static_cast<size_t>(count));
  for (DeviceRecord& r : records) {
    std::memset(&r, 0, sizeof r);
    r.deviceKind = 1;
    std::strcpy(r.modelName, "QM-4055ci");
    std::strcpy(r.itemText5018, "2XD_S000.002.301");
    std::strcpy(r.nicText, "3");
  }
  return records;
}

void BuildTree(benchmark::State& state) {
  const std::vector<DeviceRecord> records = Records(static_cast<int>(state.range(0)));
  size_t items = 0;
  for (auto _ : state) {
    unitconf::InterTreeNode root(unitconf::kRootCategory, -1, u"", 0);
    auto* device = root.AddChildNode(unitconf::kDeviceCategory, u"", 1);
    unitconf::BuildDeviceCategory(records, device);
    auto* network = root.AddChildNode(unitconf::kNetworkCategory, u"", 1);
    unitconf::BuildNetworkCategory(records, network);
    items = 0;
    for (auto* category : {device, network}) {
      for (auto& page : category->children) items += page->AsInner()->children.size();
    }
  }
  state.counters["items"] = static_cast<double>(items);
}

// The device catalog's calls of a device category's build: page and resource lists, and
// every item's selection list, type record and setting-info text.
void DeviceCatalogCalls(const DeviceRecord& r, unitconf::DeviceInfoManagerWrapper& device) {
  const unitconf::OidDataFunctions& oid = unitconf::OidData();
  const char *k1 = r.descriptionText, *k2 = r.modelName, *k3 = r.itemText5018, *type = r.nicText;
  int32_t pages = 0;
  device.GetNumOfPage(k1, k2, k3, r.deviceKind, r.settingBytes, type, &pages);
  std::vector<int32_t> page_ids(static_cast<size_t>(pages));
  device.GetPageNumList(k1, k2, k3, r.deviceKind, r.settingBytes, type, pages, page_ids.data());
  for (int32_t page : page_ids) {
    int32_t count = 0;
    device.GetNumOfOidResource(k1, k2, k3, r.deviceKind, type, page, &count);
    std::vector<int32_t> items(static_cast<size_t>(count));
    device.GetOidResourceIdList(k1, k2, k3, r.deviceKind, type, page, count, items.data());
    for (int32_t item : items) {
      int32_t values = 0;
      device.GetNumOfSelectedOidValue(k1, k2, k3, r.deviceKind, type, item, &values);
      std::vector<int32_t> selection(static_cast<size_t>(std::max(values, 0)));
      // As the builder: the list only when the count names entries.
      if (values > 0) device.GetSelectedOidValue(k1, k2, k3, r.deviceKind, type, item, values, selection.data());
      OidTypeInfo info{};
      oid.Get_OidType(0, item, &info);
      int32_t size = 0;
      oid.Get_SettingInfoSize(0, item, 2, &size);
      std::string text(static_cast<size_t>(size) + 1, '\0');
      oid.Get_SettingInfo(0, item, 2, size, text.data());
      benchmark::DoNotOptimize(text.data());
    }
  }
}

// The same catalog calls for one device, without making the tree.
void CatalogCallsAlone(benchmark::State& state) {
  const DeviceRecord r = Records(1).front();
  unitconf::DeviceInfoManagerWrapper device;
  unitconf::NICInfoManagerWrapper& nic = unitconf::ProcessCatalogTables::Nic();
  const unitconf::OidDataFunctions& oid = unitconf::OidData();
  const char *k1 = r.descriptionText, *type = r.nicText;
  for (auto _ : state) {
    DeviceCatalogCalls(r, device);
    // The network card's pages, as the network category reads them.
    const char* nic1 = r.itemText82;
    int32_t nic_pages = 0;
    nic.GetNumOfPage(k1, type, nic1, r.deviceKind, r.settingBytes, &nic_pages);
    std::vector<int32_t> nic_page_ids(static_cast<size_t>(nic_pages));
    nic.GetPageNumList(k1, type, nic1, r.deviceKind, r.settingBytes, nic_pages, nic_page_ids.data());
    for (int32_t page : nic_page_ids) {
      int32_t count = 0;
      nic.GetNumOfOidResource(k1, type, nic1, r.deviceKind, r.capabilities, page, &count);
      std::vector<int32_t> items(static_cast<size_t>(count));
      nic.GetOidResourceIdList(k1, type, nic1, r.deviceKind, r.capabilities, page, count, items.data());
      for (int32_t item : items) {
        int32_t values = 0;
        nic.GetNumOfSelectedOidValue(k1, type, nic1, r.deviceKind, item, &values);
        std::vector<int32_t> selection(static_cast<size_t>(std::max(values, 0)));
        if (values > 0) nic.GetSelectedOidValue(k1, type, nic1, r.deviceKind, item, values, selection.data());
        OidTypeInfo info{};
        oid.Get_OidType(1, item, &info);
        int32_t size = 0;
        oid.Get_SettingInfoSize(1, item, 2, &size);
        std::string text(static_cast<size_t>(size) + 1, '\0');
        oid.Get_SettingInfo(1, item, 2, size, text.data());
        benchmark::DoNotOptimize(text.data());
      }
    }
  }
}

// Generated models "GEN-<n>": n choice items (ids from kFirstGeneratedItem), 100 a page.
constexpr int kFirstGeneratedItem = 6000;
constexpr int kItemsPerPage = 100;
const int kGeneratedSizes[] = {500, 1000, 2500};

DeviceRecord GeneratedRecord(int items) {
  DeviceRecord r = Records(1).front();
  std::snprintf(r.modelName, sizeof r.modelName, "GEN-%d", items);
  return r;
}

// Adds the generated items to the installation's OID catalogue and one model file per
// size. The staged files are linked into the installation: they are replaced, never
// written through.
void WriteGeneratedModels(const std::string& folder) {
  const std::string catalogue = folder + "DEVOID.dat";
  std::string text;
  {
    std::ifstream in(catalogue, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const int most = kGeneratedSizes[std::size(kGeneratedSizes) - 1];
  for (int i = 0; i < most; ++i) {
    const int id = kFirstGeneratedItem + i;
    text += "<OID>\n" + std::to_string(id) + ",1.3.6.1.4.1.6947.2.4.3.6947.5.90." +
            std::to_string(i + 1) + ".0,2,0,4,0,0,generated" + std::to_string(id) +
            "\nSetting " + std::to_string(i + 1) + ",2,Off,0,On,1\n\n";
  }
  std::filesystem::remove(catalogue);
  std::ofstream(catalogue, std::ios::binary) << text;
  for (int items : kGeneratedSizes) {
    std::ofstream model(folder + "dev/GEN-" + std::to_string(items) + ".dat", std::ios::binary);
    model << "<Model>\nGEN-" << items << "\n<Code>\nGEN" << items << "\n<Page>\n";
    for (int page = 0; page * kItemsPerPage < items; ++page) {
      model << page + 1;
      for (int i = page * kItemsPerPage; i < std::min(items, (page + 1) * kItemsPerPage); ++i) {
        model << "," << kFirstGeneratedItem + i;
      }
      model << "\n";
    }
    model << "<Select>\n<SendOrder>\n<End>\n";
  }
}

void GeneratedBuild(benchmark::State& state) {
  const std::vector<DeviceRecord> records = {GeneratedRecord(static_cast<int>(state.range(0)))};
  size_t items = 0;
  for (auto _ : state) {
    unitconf::InterTreeNode root(unitconf::kRootCategory, -1, u"", 0);
    auto* device = root.AddChildNode(unitconf::kDeviceCategory, u"", 1);
    unitconf::BuildDeviceCategory(records, device);
    items = 0;
    for (auto& page : device->children) items += page->AsInner()->children.size();
  }
  state.counters["items"] = static_cast<double>(items);
}

// The device catalog's calls of that build, alone.
void GeneratedCatalogCalls(benchmark::State& state) {
  const DeviceRecord r = GeneratedRecord(static_cast<int>(state.range(0)));
  unitconf::DeviceInfoManagerWrapper device;
  for (auto _ : state) DeviceCatalogCalls(r, device);
}

BENCHMARK(CatalogCallsAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(GeneratedCatalogCalls)->Arg(500)->Arg(1000)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(GeneratedBuild)->Arg(500)->Arg(1000)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildTree)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  plat::TestInstallation install(PELORIN_STAGE_DIR);
  std::string folder = install.folder();
  folder.pop_back();
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
  Clear_InstallDirCache();
  WriteGeneratedModels(install.folder());
  unitconf::InitSettingTables();
  unitconf::ProcessCatalogTables::Build();
  unitconf::LoadOidDataLibrary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  unitconf::FreeOidDataLibraries();
  unitconf::ProcessCatalogTables::Release();
  return 0;
}
