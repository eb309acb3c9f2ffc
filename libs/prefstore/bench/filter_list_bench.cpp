// Figures of the filtered device lists: a FilterList built over 5,000 checked devices of a
// real "list.dat", for the all-devices filter and for filters that test every record, against
// the limit of reading the same records from the file; and of agent lists read entry by entry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"

namespace {

// Measures what a caller of the settings store pays to build filtered device lists and to read
// address lists entry by entry. On first use a shared Store makes a test installation, writes the
// device file and loads the library; two filters are then added once. Function lookups and the
// writing of list files happen before the timed loops, which hold the library calls or, for
// comparison, a plain file read.
constexpr int kDevices = 5000;

DeviceRecord MakeRecord(int n) {
  DeviceRecord r{};
  r.recordNumber = uint32_t(n);
  r.present = 1;
  r.answered = 1;
  r.checked = 1;
  r.deviceKind = 1;
  const uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, uint8_t(n >> 8), uint8_t(n)};
  std::memcpy(r.macAddress, mac, 6);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "QPA%07d", n);
  const unsigned u = static_cast<unsigned>(n);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "127.0.%u.%u", u / 250u % 256u, 1u + u % 250u);
  std::snprintf(r.nodeName, sizeof r.nodeName, "printer-%05d", n);
  std::snprintf(r.modelName, sizeof r.modelName, n % 3 == 0 ? "QM-5530mf" : "QP-2040dn");
  std::snprintf(r.descriptionText, sizeof r.descriptionText, n % 3 == 0 ? "Quenmar QM-5530mf" : "Quenmar QP-2040dn");
  std::snprintf(r.itemText16, sizeof r.itemText16, "Floor %d", 1 + n % 5);
  std::snprintf(r.itemText5004, sizeof r.itemText5004, "Facilities desk");
  return r;
}

struct Store {
  std::unique_ptr<plat::TestInstallation> installation;
  void* module = nullptr;

  Store() {
    installation = std::make_unique<plat::TestInstallation>(PELORIN_STAGE_DIR);
    std::string folder = installation->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the library loads.
    std::ofstream(installation->folder() + "string.csv")
        << "LNG000000001,English\r\nMES000040001,All Devices\r\n";
    std::filesystem::create_directories(installation->UserFolder());
    std::ofstream list(installation->UserFolder() + "list.dat", std::ios::binary);
    for (int n = 1; n <= kDevices; ++n) {
      const DeviceRecord r = MakeRecord(n);
      list.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // Closing flushes the last records; the stream would otherwise stay open past the library load
    // below.
    list.close();
    module = plat::LoadLibraryByName("prefstore");
  }
  // The body runs before the members are destroyed, so the library is unloaded while the
  // installation object still exists.
  ~Store() {
    if (module != nullptr) plat::FreeLibraryModule(module);
  }
  template <class F>
  F Fn(const char* name) {
    // Nothing checks this cast: F must be the PFN_ type of the very export given in name, or the
    // call passes its arguments wrongly.
    return reinterpret_cast<F>(plat::GetLibraryExport(module, name));
  }
  void AddFilter(const char* name, uint32_t mask, std::vector<std::string> conditions, const char* addresses) {
    // Zeroing leaves edit at 0, which adds a new filter, combineMode at 0, so that all kinds must
    // hold, and the password flags off.
    FilterData2 d{};
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.kindMask = mask;
    d.addresses = addresses;
    // The record takes seven texts, so missing ones become empty strings. The resize has to come
    // before the c_str() pointers are taken, since they would dangle if the vector moved its
    // strings afterwards.
    conditions.resize(7);
    const char* texts[7];
    for (int i = 0; i < 7; ++i) texts[i] = conditions[size_t(i)].c_str();
    d.conditions = texts;
    Fn<PFN_Add_FilterData2>("Add_FilterData2")(&d, 1);
  }
};

Store& TheStore() {
  static Store store;
  // Runs once although the benchmark functions may be entered repeatedly, so the filters are not
  // added again. Their order matters: the benchmarks ask for them as 1 and 2.
  static bool filters = [] {
    // The mask sets bits 2, 4 and 5, the places filled in the list. All node names here begin with
    // "printer-0" and all floors have one digit, so the model text makes the difference: 3,334 of
    // the 5,000 begin with "QP-".
    store.AddFilter("wildcards", 4 | 16 | 32, {"", "", "printer-0*,", "", "QP-*,", "Floor [13],Floor ?,"}, "");
    // By address, the condition spans records 250 to 2499 and the address entry spans records 3750
    // to 4249.
    store.AddFilter("ranges", 2, {"", "127.0.1.1-127.0.9.250,"}, "127.0.15.1-127.0.16.250");
    return true;
  }();
  (void)filters;
  return store;
}

void BuildList(benchmark::State& state, int filter) {
  Store& store = TheStore();
  auto create = store.Fn<PFN_FilterList_CreateObject>("FilterList_CreateObject");
  auto build = store.Fn<PFN_FilterList_GetDeviceList>("FilterList_GetDeviceList");
  auto count = store.Fn<PFN_FilterList_GetNumOfDevices>("FilterList_GetNumOfDevices");
  auto release = store.Fn<PFN_FilterList_ReleaseObject>("FilterList_ReleaseObject");
  int32_t devices = 0;
  for (auto _ : state) {
    PrefFilterListHandle h = 0;
    create(&h);
    if (build(filter, 1, h) != 0) state.SkipWithError("build failed");
    count(&devices, h);
    release(h);
  }
  state.counters["devices"] = devices;
  // Counts the records in the file, not those listed, so the rates compare directly with
  // BM_ReadListFile.
  state.SetItemsProcessed(state.iterations() * kDevices);
}

void BM_FilterListAllDevices(benchmark::State& state) { BuildList(state, 0); }
void BM_FilterListWildcardFilter(benchmark::State& state) { BuildList(state, 1); }
void BM_FilterListAddressFilter(benchmark::State& state) { BuildList(state, 2); }

// The limit: reading the 5,000 records of "list.dat" into memory once.
void BM_ReadListFile(benchmark::State& state) {
  Store& store = TheStore();
  std::vector<DeviceRecord> records(kDevices);
  for (auto _ : state) {
    std::FILE* f = std::fopen((store.installation->UserFolder() + "list.dat").c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(records.data(), sizeof(DeviceRecord), kDevices, f));
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kDevices);
}

// A list read entry by entry, as the console and relaysend read them: the count, then every
// entry by its index, over an agent list of 4,683 entries ("tnega.txt" and "wentnega.txt").
constexpr int kAgents = 4683;

// Both files are truncated on opening and closed on return, so a repeated call leaves the same
// 4,683 lines. The last address, for n = 4682, is 127.1.18.183.
void WriteAgentLists(Store& store) {
  std::ofstream addresses(store.installation->UserFolder() + "tnega.txt", std::ios::binary);
  std::ofstream agents(store.installation->UserFolder() + "wentnega.txt", std::ios::binary);
  for (int n = 0; n < kAgents; ++n) {
    const std::string address = "127.1." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250);
    addresses << address << ",0\n";
    agents << address << ",0,1,\n";
  }
}

void BM_AgentAddressesEntryByEntry(benchmark::State& state) {
  Store& store = TheStore();
  WriteAgentLists(store);
  auto count = store.Fn<PFN_Get_NumOfAgent>("Get_NumOfAgent");
  auto entry = store.Fn<PFN_Get_AgentData>("Get_AgentData");
  for (auto _ : state) {
    int32_t entries = 0;
    count(&entries);
    char address[64];
    for (int32_t i = 0; i < entries; ++i) entry(i, address, sizeof address);
    // A short or empty list would look fast, so a wrong count is reported as an error.
    if (entries != kAgents) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kAgents);
}

void BM_AgentListEntryByEntry(benchmark::State& state) {
  Store& store = TheStore();
  WriteAgentLists(store);
  auto count = store.Fn<PFN_Get_NumOfAgentAllClient>("Get_NumOfAgentAllClient");
  auto entry = store.Fn<PFN_Get_InfoOfAgentAllClient>("Get_InfoOfAgentAllClient");
  for (auto _ : state) {
    int32_t entries = 0;
    count(&entries);
    // Sixteen bytes hold the longest dotted IPv4 text, 15 characters, and its NUL; this export is
    // given no buffer size.
    char address[16];
    unsigned char enabled = 0;
    int32_t status = 0;
    for (int32_t i = 0; i < entries; ++i) entry(i, address, &enabled, &status);
    if (entries != kAgents) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kAgents);
}

// The IP search list of 18,732 entries read entry by entry, as discover and the console's
// search settings read it: the count, then every entry by its index.
constexpr int kSearchEntries = 18732;

void BM_IPSearchListEntryByEntry(benchmark::State& state) {
  Store& store = TheStore();
  {
    // The inner block closes the file before the count is asked for. The last entry, n = 18731, is
    // 10.2.74.232.
    std::ofstream list(store.installation->UserFolder() + "lpi.txt", std::ios::binary);
    for (int n = 0; n < kSearchEntries; ++n)
      list << "10." << 2 + n / 62500 << "." << (n / 250) % 250 << "." << 1 + n % 250 << "\n";
  }
  auto count = store.Fn<PFN_Get_IPListNumOfDeviceStringAddress>("Get_IPListNumOfDeviceStringAddress");
  auto entry = store.Fn<PFN_Get_IPListDeviceStringAddress>("Get_IPListDeviceStringAddress");
  for (auto _ : state) {
    int32_t entries = 0;
    count(&entries);
    char address[64];
    for (int32_t i = 0; i < entries; ++i) entry(i, address, sizeof address);
    if (entries != kSearchEntries) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kSearchEntries);
}

BENCHMARK(BM_FilterListAllDevices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterListWildcardFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterListAddressFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentAddressesEntryByEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentListEntryByEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IPSearchListEntryByEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
