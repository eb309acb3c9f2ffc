// Figures of the device list store against the limit of copying the same bytes:
// commit of 1,000 / 10,000 / 65,534 records, Update_RecordEx per device, CSV export of
// 10,000 devices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/test_installation.h"
#include "rosterlib/rosterlib_api.h"

namespace {

struct Installation {
  std::unique_ptr<plat::TestInstallation> installation;
  void* library = nullptr;

  Installation() {
    installation = std::make_unique<plat::TestInstallation>(PELORIN_STAGE_DIR);
    library = plat::LoadLibraryByName("rosterlib");
  }
  ~Installation() {
    if (library != nullptr) plat::FreeLibraryModule(library);
  }
  template <class F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(plat::GetLibraryExport(library, name));
  }
  std::string User(const char* name) const { return installation->UserFolder() + name; }
};

DeviceRecord MakeRecord(uint32_t n) {
  DeviceRecord r = {};
  r.recordNumber = n;
  r.present = 1;
  r.answered = 1;
  r.deviceKind = 0;
  r.checked = 1;
  uint8_t mac[6] = {0x02, 0x1C, 0xE2, static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                    static_cast<uint8_t>(n)};
  std::memcpy(r.macAddress, mac, 6);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "QPA%07u", n);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "10.%u.%u.%u", (n >> 16) & 255, (n >> 8) & 255,
                n & 255);
  std::snprintf(r.nodeName, sizeof r.nodeName, "printer-%05u", n);
  std::snprintf(r.modelName, sizeof r.modelName, "Quenmar QP-2040dn");
  std::snprintf(r.statusText, sizeof r.statusText, "Ready");
  r.itemValue5019 = 10000 + n;
  r.memorySize = 67108864;
  for (int32_t& level : r.supplyLevels) level = 0x7FFFFFFF;
  return r;
}

void WriteList(const std::string& path, uint32_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (uint32_t n = 1; n <= count; ++n) {
    DeviceRecord r = MakeRecord(n);
    out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
}

// Commit with sorting by address (column 3): renumber, index, replace "list.dat".
void BM_Commit(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  uint8_t opened = 0;
  inst.Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);
  WriteList(inst.User("tmp.dat"), count);
  inst.Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3);
  auto open = inst.Fn<Open_ListFile_fn>("Open_ListFile");
  auto close = inst.Fn<Close_ListFile_fn>("Close_ListFile");
  for (auto _ : state) {
    open(1, &opened);
    if (close(1, 1) != 0) state.SkipWithError("commit failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{count} * int64_t{sizeof(DeviceRecord)});
}
BENCHMARK(BM_Commit)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// The limit: copying the same bytes (what cp of the list file does).
void BM_CopyListFile(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  uint8_t opened = 0;
  inst.Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);  // makes the user folder
  WriteList(inst.User("tmp.dat"), count);
  for (auto _ : state) {
    std::filesystem::copy_file(inst.User("tmp.dat"), inst.User("copy.dat"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{count} * int64_t{sizeof(DeviceRecord)});
}
BENCHMARK(BM_CopyListFile)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// Answers of a full refresh of one device.
struct Answers {
  std::vector<int32_t> lengths = std::vector<int32_t>(144, 0);
  std::vector<uint8_t> errors = std::vector<uint8_t>(144, 0xFF);
  std::vector<uint8_t> kinds = std::vector<uint8_t>(144, 0xFF);
  std::vector<int32_t> ids = std::vector<int32_t>(144, -1);
  std::vector<std::vector<char>> buffers = std::vector<std::vector<char>>(144, std::vector<char>(255));
  std::vector<char*> pointers = std::vector<char*>(144);
  SnmpValueSet set{};

  Answers(DeviceList_GetOidListForDeviceInfo_fn pairs, const DeviceRecord& r) {
    for (int p = 0; p < 144; ++p) pointers[p] = buffers[p].data();
    set = {144, 255, lengths.data(), errors.data(), kinds.data(), ids.data(), pointers.data()};
    pairs(0, kinds.data(), ids.data(), nullptr);
    Put(0, r.serialNumber);
    Put(1, std::string(reinterpret_cast<const char*>(r.macAddress), 6));
    Put(2, r.ipAddress);
    Put(3, r.nodeName);
    Put(5, "Ready");
    Put(7, "MFG:Quenmar;MDL:QP-2040dn;");
    Put(8, "Quenmar QP-2040dn");
    Put(15, "1.3.6.1.4.1.641.2.47");
    Put(29, "10097");
    Put(33, "10001");
    Put(142, "2R7_2000.003.012");
  }
  void Put(int p, const std::string& v) {
    errors[p] = 0;
    lengths[p] = static_cast<int32_t>(v.size());
    std::memcpy(buffers[p].data(), v.data(), v.size());
  }
};

// Per device, into the working list "tmp.dat" (lock, find by MAC, merge, write in place).
void BM_UpdateRecordWorkingList(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  uint8_t opened = 0;
  inst.Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);
  WriteList(inst.User("tmp.dat"), count);
  auto update = inst.Fn<Update_RecordEx_fn>("Update_RecordEx");
  auto pairs = inst.Fn<DeviceList_GetOidListForDeviceInfo_fn>("DeviceList_GetOidListForDeviceInfo");
  std::vector<Answers> answers;
  for (uint32_t n = 1; n <= count; ++n) answers.emplace_back(pairs, MakeRecord(n));
  uint32_t n = 0;
  for (auto _ : state) {
    DeviceRecord r = MakeRecord(n % count + 1);
    if (update(255, 1, r.serialNumber, r.macAddress, r.ipAddress, nullptr,
               &answers[n % count].set, 1, nullptr, nullptr, nullptr, 2, 0) != 0) {
      state.SkipWithError("update failed");
    }
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateRecordWorkingList)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Per device, into the caller's copy of the list (what the status check does).
void BM_UpdateRecordListCopy(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  auto update = inst.Fn<Update_RecordEx_fn>("Update_RecordEx");
  auto pairs = inst.Fn<DeviceList_GetOidListForDeviceInfo_fn>("DeviceList_GetOidListForDeviceInfo");
  std::vector<DeviceRecord> list;
  std::vector<Answers> answers;
  for (uint32_t n = 1; n <= count; ++n) {
    list.push_back(MakeRecord(n));
    answers.emplace_back(pairs, list.back());
  }
  int32_t list_count = static_cast<int32_t>(count);
  uint32_t n = 0;
  for (auto _ : state) {
    DeviceRecord current = list[n % count];
    update(255, 1, current.serialNumber, current.macAddress, current.ipAddress, nullptr,
           &answers[n % count].set, 1, &current, list.data(), &list_count, 2, 0);
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateRecordListCopy)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The limit of one device: copying one record.
void BM_CopyOneRecord(benchmark::State& state) {
  DeviceRecord a = MakeRecord(1);
  DeviceRecord b;
  for (auto _ : state) {
    std::memcpy(&b, &a, sizeof a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_CopyOneRecord);

void BM_CsvExport(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  uint8_t opened = 0;
  inst.Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);
  WriteList(inst.User("tmp.dat"), count);
  inst.Fn<Close_ListFile_fn>("Close_ListFile")(1, 1);
  auto csv = inst.Fn<Make_CSVListFile_fn>("Make_CSVListFile");
  for (auto _ : state) {
    if (csv(0, 0) != 0) state.SkipWithError("export failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{count} * int64_t{sizeof(DeviceRecord)});
}
BENCHMARK(BM_CsvExport)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
