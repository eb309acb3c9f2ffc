// Model lookup and page-list requests of the catalog, first (the process's lookup cache
// holds another device, so the model index is searched and the model file loaded and
// decoded) and repeated (the same device again: one comparison, then the file's section).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/device_record.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/library.h"
#include "platform/test_installation.h"

namespace {

void* g_catalog = nullptr;

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(plat::GetLibraryExport(g_catalog, name));
}

struct Model {
  const char* name;
  const char* firmware;
};
const Model kModels[] = {{"QP-2040dn", "2R7_2000.003.012"}, {"QM-4055ci", "2XD_S000.002.301"}};

// A model lookup alone: the error-table request reads one line of the model file.
void ModelLookup(benchmark::State& state, bool repeated) {
  auto table = Export<DeviceInfoManager_GetErrStrTableType_Fn>("DeviceInfoManager_GetErrStrTableType");
  DeviceRecord records[2];
  for (int i = 0; i < 2; ++i) {
    std::memset(&records[i], 0, sizeof(DeviceRecord));
    records[i].deviceKind = 1;
    std::strcpy(records[i].modelName, kModels[i].name);
    std::strcpy(records[i].itemText5018, kModels[i].firmware);
    std::strcpy(records[i].nicText, "3");
  }
  int i = 0;
  for (auto _ : state) {
    int32_t number = 0;
    table(&records[repeated ? 0 : (i++ & 1)], &number);
    benchmark::DoNotOptimize(number);
  }
}

// The configurator's page list of a device: the count, then the list.
void PageList(benchmark::State& state, bool repeated) {
  auto count_of = Export<DeviceInfoManager_GetNumOfPage_Fn>("DeviceInfoManager_GetNumOfPage");
  auto list_of = Export<DeviceInfoManager_GetPageNumList_Fn>("DeviceInfoManager_GetPageNumList");
  uint8_t conditions[64] = {};
  int i = 0;
  for (auto _ : state) {
    const Model& m = kModels[repeated ? 0 : (i++ & 1)];
    int32_t count = 0;
    count_of("", m.name, m.firmware, 1, conditions, "3", &count);
    std::vector<int32_t> pages(count);
    list_of("", m.name, m.firmware, 1, conditions, "3", count, pages.data());
    benchmark::DoNotOptimize(pages.data());
  }
}

void BM_ModelLookupFirst(benchmark::State& state) { ModelLookup(state, false); }
void BM_ModelLookupRepeated(benchmark::State& state) { ModelLookup(state, true); }
void BM_PageListFirst(benchmark::State& state) { PageList(state, false); }
void BM_PageListRepeated(benchmark::State& state) { PageList(state, true); }

// For comparison: an item of the OID catalogue from the shared block.
void BM_OidLookupShared(benchmark::State& state) {
  auto data_of = Export<Get_DevOidData_Fn>("Get_DevOidData");
  char text[64];
  int32_t a, b, c;
  int items[] = {5000, 20105};
  int i = 0;
  for (auto _ : state) {
    data_of(items[i++ & 1], sizeof text, text, &a, &b, &c);
    benchmark::DoNotOptimize(text);
  }
}

// The part of every model request that loads and frees the string codec.
void BM_CodecLoadAndFree(benchmark::State& state) {
  for (auto _ : state) {
    void* codec = plat::LoadLibraryByName("strcodec.dll");
    benchmark::DoNotOptimize(plat::GetLibraryExport(codec, "DecodeString"));
    plat::FreeLibraryModule(codec);
  }
}

BENCHMARK(BM_CodecLoadAndFree);
BENCHMARK(BM_ModelLookupFirst);
BENCHMARK(BM_ModelLookupRepeated);
BENCHMARK(BM_PageListFirst);
BENCHMARK(BM_PageListRepeated);
BENCHMARK(BM_OidLookupShared);

}  // namespace

int main(int argc, char** argv) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  if (!installation.ok()) return 1;
  g_catalog = plat::LoadLibraryByName("oidcatalog.dll");
  if (!g_catalog) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::FreeLibraryModule(g_catalog);
  return 0;
}
