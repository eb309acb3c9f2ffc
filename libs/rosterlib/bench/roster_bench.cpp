// Figures of the device list store along the main road, at 1,000 to 65,534 devices, each
// against the limit of copying the same bytes: a search's adds and their commit, the status
// check's write-back and commit, one device's update into "tmp.dat", finding a device, the
// filtered list and the CSV export. Per-device figures show how a cost grows with the list.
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
#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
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
  void Open() {
    uint8_t opened = 0;
    Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);
  }
  int Commit() { return Fn<Close_ListFile_fn>("Close_ListFile")(1, 1); }
};

void MacOf(uint32_t n, uint8_t mac[6]) {
  const uint8_t bytes[6] = {0x02, 0x1C, 0xE2, static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  std::memcpy(mac, bytes, 6);
}

std::string AddressOf(uint32_t n) {
  return "127." + std::to_string((n >> 16) & 255) + "." + std::to_string((n >> 8) & 255) + "." +
         std::to_string(n & 255);
}

DeviceRecord MakeRecord(uint32_t n) {
  DeviceRecord r = {};
  r.recordNumber = n;
  r.present = 1;
  r.answered = 1;
  r.deviceKind = 0;
  r.checked = 1;
  MacOf(n, r.macAddress);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "QPA%07u", n);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "%s", AddressOf(n).c_str());
  std::snprintf(r.nodeName, sizeof r.nodeName, "printer-%05u", n);
  std::snprintf(r.modelName, sizeof r.modelName, "Quenmar QP-2040dn");
  std::snprintf(r.statusText, sizeof r.statusText, "Ready");
  r.itemValue5019 = 10000 + n;
  r.memorySize = 67108864;
  for (int32_t& level : r.supplyLevels) level = 0x7FFFFFFF;
  return r;
}

std::string KeyOf(uint32_t n) { return MakeDeviceKey(MakeRecord(n)); }

void WriteList(const std::string& path, uint32_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (uint32_t n = 1; n <= count; ++n) {
    DeviceRecord r = MakeRecord(n);
    out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
}

// A committed list of count devices ("list.dat", "index.dat" and the same "tmp.dat").
void MakeCommittedList(Installation* inst, uint32_t count) {
  inst->Open();
  WriteList(inst->User("tmp.dat"), count);
  inst->Commit();
  inst->Open();
}

// Time per device of one pass over the list, in microseconds.
void CountPerDevice(benchmark::State& state, uint32_t devices) {
  state.counters["us_per_device"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * devices * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The limit: copying a list file of the same length ("cp list.dat").
void BM_CopyListFile(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  inst.Open();  // makes the user folder
  WriteList(inst.User("list.dat"), count);
  for (auto _ : state) {
    std::filesystem::copy_file(inst.User("list.dat"), inst.User("copy.dat"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{count} * int64_t{sizeof(DeviceRecord)});
  CountPerDevice(state, count);
}
BENCHMARK(BM_CopyListFile)->Arg(1000)->Arg(8000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// A search: every device found is added (Add_DeviceRecordEx, as discover does), then the
// list is committed, sorted by address.
void BM_SearchAddsAndCommit(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  inst.Open();
  inst.Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3);
  auto add = inst.Fn<Add_DeviceRecordEx_fn>("Add_DeviceRecordEx");
  std::vector<std::string> addresses;
  for (uint32_t n = 1; n <= count; ++n) addresses.push_back(AddressOf(n));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(inst.User("list.dat"));
    std::filesystem::remove(inst.User("tmp.dat"));
    inst.Open();
    state.ResumeTiming();
    for (uint32_t n = 1; n <= count; ++n) {
      uint8_t mac[6];
      MacOf(n, mac);
      if (add(1, mac, addresses[n - 1].c_str(), nullptr, 0x7F000001, 1, 1) != 0) {
        state.SkipWithError("add failed");
      }
    }
    if (inst.Commit() != 0) state.SkipWithError("commit failed");
  }
  CountPerDevice(state, count);
}
BENCHMARK(BM_SearchAddsAndCommit)->Arg(1000)->Arg(8000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// What every add, refresh and removal must take first: one cycle of the writer lock.
void BM_WriterLockCycle(benchmark::State& state) {
  Installation inst;
  for (auto _ : state) {
    LockHandle lock = Lock_GlobalMutex(names::kListFileLock);
    Release_GlobalMutex(&lock);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriterLockCycle)->Unit(benchmark::kMicrosecond);

// The commit alone (sorted by address), of the same lists.
void BM_Commit(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  inst.Open();
  WriteList(inst.User("tmp.dat"), count);
  inst.Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3);
  for (auto _ : state) {
    inst.Open();
    if (inst.Commit() != 0) state.SkipWithError("commit failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{count} * int64_t{sizeof(DeviceRecord)});
}
BENCHMARK(BM_Commit)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// Answers of a full refresh of one device; Become() changes them to another device's.
struct Answers {
  std::vector<int32_t> lengths = std::vector<int32_t>(144, 0);
  std::vector<uint8_t> errors = std::vector<uint8_t>(144, 0xFF);
  std::vector<uint8_t> kinds = std::vector<uint8_t>(144, 0xFF);
  std::vector<int32_t> ids = std::vector<int32_t>(144, -1);
  std::vector<std::vector<char>> buffers = std::vector<std::vector<char>>(144, std::vector<char>(255));
  std::vector<char*> pointers = std::vector<char*>(144);
  SnmpValueSet set{};

  explicit Answers(DeviceList_GetOidListForDeviceInfo_fn pairs) {
    for (int p = 0; p < 144; ++p) pointers[p] = buffers[p].data();
    set = {144, 255, lengths.data(), errors.data(), kinds.data(), ids.data(), pointers.data()};
    pairs(0, kinds.data(), ids.data(), nullptr);
    Put(5, "Ready");
    Put(7, "MFG:Quenmar;MDL:QP-2040dn;");
    Put(8, "Quenmar QP-2040dn");
    Put(15, "1.3.6.1.4.1.641.2.47");
    Put(29, "10097");
    Put(33, "10001");
    Put(142, "2R7_2000.003.012");
  }
  void Become(const DeviceRecord& r) {
    Put(0, r.serialNumber);
    Put(1, std::string(reinterpret_cast<const char*>(r.macAddress), 6));
    Put(2, r.ipAddress);
    Put(3, r.nodeName);
  }
  void Put(int p, const std::string& v) {
    errors[p] = 0;
    lengths[p] = static_cast<int32_t>(v.size());
    std::memcpy(buffers[p].data(), v.data(), v.size());
  }
};

// One device's update into the working list "tmp.dat" (lock, find by MAC, merge, write in
// place), as a status check of one device does.
void BM_UpdateRecordWorkingList(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  MakeCommittedList(&inst, count);
  auto update = inst.Fn<Update_RecordEx_fn>("Update_RecordEx");
  Answers answers(inst.Fn<DeviceList_GetOidListForDeviceInfo_fn>("DeviceList_GetOidListForDeviceInfo"));
  uint32_t n = 0;
  for (auto _ : state) {
    DeviceRecord r = MakeRecord(n++ % count + 1);
    answers.Become(r);
    if (update(255, 1, r.serialNumber, r.macAddress, r.ipAddress, nullptr, &answers.set, 1,
               nullptr, nullptr, nullptr, 2, 0) != 0) {
      state.SkipWithError("update failed");
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateRecordWorkingList)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);

// The status check's write-back: the copy replaces "tmp.dat" under the writer lock (a new
// file renamed over the old one, as pollstat writes it).
bool WriteBack(Installation& inst, const std::vector<DeviceRecord>& copy) {
  LockHandle lock = Lock_GlobalMutex(names::kListFileLock);
  std::string temp = inst.User("tmp.new");
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  bool written = out != nullptr &&
                 std::fwrite(copy.data(), sizeof(DeviceRecord), copy.size(), out) == copy.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  written = written && std::rename(temp.c_str(), inst.User("tmp.dat").c_str()) == 0;
  Release_GlobalMutex(&lock);
  return written;
}

// One device's update into the caller's copy of the list (Update_RecordEx with the list),
// as the status check's workers do it for every device.
void BM_UpdateRecordListCopy(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  auto update = inst.Fn<Update_RecordEx_fn>("Update_RecordEx");
  Answers answers(inst.Fn<DeviceList_GetOidListForDeviceInfo_fn>("DeviceList_GetOidListForDeviceInfo"));
  std::vector<DeviceRecord> copy;
  for (uint32_t n = 1; n <= count; ++n) copy.push_back(MakeRecord(n));
  int32_t copy_count = static_cast<int32_t>(count);
  uint32_t n = 0;
  for (auto _ : state) {
    DeviceRecord current = copy[(n++ * 7919) % count];
    answers.Become(current);
    update(255, 1, current.serialNumber, current.macAddress, current.ipAddress, nullptr,
           &answers.set, 1, &current, copy.data(), &copy_count, 2, 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateRecordListCopy)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);

// A whole-list status check's work on the list, without the network: read "tmp.dat" into a
// copy, update every device in the copy (Update_RecordEx with the list), write the copy
// back over "tmp.dat" and commit.
void BM_StatusCheckWriteBackAndCommit(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  MakeCommittedList(&inst, count);
  auto update = inst.Fn<Update_RecordEx_fn>("Update_RecordEx");
  auto devices = inst.Fn<Get_NumOfDevices_fn>("Get_NumOfDevices");
  Answers answers(inst.Fn<DeviceList_GetOidListForDeviceInfo_fn>("DeviceList_GetOidListForDeviceInfo"));
  std::vector<DeviceRecord> copy(count);
  for (auto _ : state) {
    inst.Open();
    int32_t listed = 0;
    devices(&listed);
    std::FILE* in = std::fopen(inst.User("tmp.dat").c_str(), "rb");
    size_t read = std::fread(copy.data(), sizeof(DeviceRecord), count, in);
    std::fclose(in);
    if (read != count || listed != static_cast<int32_t>(count)) state.SkipWithError("read failed");
    int32_t copy_count = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
      DeviceRecord current = copy[i];
      answers.Become(current);
      update(255, 1, current.serialNumber, current.macAddress, current.ipAddress, nullptr,
             &answers.set, 1, &current, copy.data(), &copy_count, 2, 0);
    }
    if (!WriteBack(inst, copy) || inst.Commit() != 0) state.SkipWithError("write-back failed");
  }
  CountPerDevice(state, count);
}
BENCHMARK(BM_StatusCheckWriteBackAndCommit)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// Finding one device: by key in "list.dat" (DeviceList_GetDeviceStatus2), by address in
// "list.dat" (Get_DeviceAddressFromIpAddress) and by key in "tmp.dat"
// (DeviceList_GetDeviceStatus); the addresses of a key (Get_DeviceAddressFromID) and the SNMP
// access choice of a listed device (Get_ConnectVersion, which also binds the SNMP manager
// and reads the protocol settings for each call). Devices are taken in turn over the whole list.
enum class Find { kKeyCommitted, kAddressCommitted, kKeyWorking, kAddressesOfKey, kAccessChoice };

void FindDevice(benchmark::State& state, Find how) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  MakeCommittedList(&inst, count);
  DeviceListHandle handle = nullptr;
  inst.Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject")(&handle);
  auto committed = inst.Fn<DeviceList_GetDeviceStatus2_fn>("DeviceList_GetDeviceStatus2NoLogCheck");
  auto working = inst.Fn<DeviceList_GetDeviceStatus_fn>("DeviceList_GetDeviceStatus");
  auto by_address = inst.Fn<Get_DeviceAddressFromIpAddress_fn>("Get_DeviceAddressFromIpAddress");
  auto addresses_of_key = inst.Fn<Get_DeviceAddressFromID_fn>("Get_DeviceAddressFromID");
  auto access_choice = inst.Fn<Get_ConnectVersion_fn>("Get_ConnectVersion");
  std::vector<std::string> keys;
  std::vector<std::string> addresses;
  for (uint32_t n = 1; n <= count; ++n) {
    keys.push_back(KeyOf(n));
    addresses.push_back(AddressOf(n));
  }
  uint32_t n = 0;
  // Spread over the list so that a pass from the start costs on average half the list.
  const uint32_t stride = 7919;
  for (auto _ : state) {
    uint32_t i = (n++ * stride) % count;
    DeviceRecord record;
    int32_t result = -1;
    if (how == Find::kKeyCommitted) result = committed(keys[i].c_str(), &record, nullptr, handle);
    if (how == Find::kKeyWorking) result = working(keys[i].c_str(), &record, nullptr, handle);
    if (how == Find::kAddressCommitted) {
      uint8_t found = 0;
      result = by_address(addresses[i].c_str(), nullptr, nullptr, nullptr, nullptr, &found, nullptr,
                          nullptr, nullptr);
    }
    if (how == Find::kAddressesOfKey) {
      char mac[13], ip[16], ipx[22];
      uint8_t kind = 0;
      result = addresses_of_key(keys[i].c_str(), mac, ip, ipx, &kind);
    }
    if (how == Find::kAccessChoice) {
      int32_t first = 0, fallback = 0;
      uint8_t v1v2c = 1, v3 = 1;
      result = access_choice(keys[i].c_str(), &first, &fallback, nullptr, &v1v2c, &v3, 1);
    }
    if (result != 0) state.SkipWithError("device not found");
  }
  inst.Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle);
  state.SetItemsProcessed(state.iterations());
}
void BM_FindByKeyInListDat(benchmark::State& state) { FindDevice(state, Find::kKeyCommitted); }
void BM_FindByAddressInListDat(benchmark::State& state) { FindDevice(state, Find::kAddressCommitted); }
void BM_FindByKeyInTmpDat(benchmark::State& state) { FindDevice(state, Find::kKeyWorking); }
void BM_AddressesOfKey(benchmark::State& state) { FindDevice(state, Find::kAddressesOfKey); }
void BM_AccessChoiceOfKey(benchmark::State& state) { FindDevice(state, Find::kAccessChoice); }
BENCHMARK(BM_FindByKeyInListDat)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByAddressInListDat)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByKeyInTmpDat)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddressesOfKey)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccessChoiceOfKey)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMicrosecond);

// The settings store's filtered list of all devices, built by name (record by record with
// DeviceList_GetCheckedDeviceStatusByIndex) and by number (all records at once).
void FilteredList(benchmark::State& state, bool by_name) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  MakeCommittedList(&inst, count);
  void* store = plat::LoadLibraryByName("prefstore");
  auto fn = [&](const char* name) { return plat::GetLibraryExport(store, name); };
  auto create = reinterpret_cast<PFN_FilterList_CreateObject>(fn("FilterList_CreateObject"));
  auto from_name = reinterpret_cast<PFN_FilterList_GetDeviceListFromName>(fn("FilterList_GetDeviceListFromName"));
  auto from_number = reinterpret_cast<PFN_FilterList_GetDeviceList>(fn("FilterList_GetDeviceList"));
  auto devices = reinterpret_cast<PFN_FilterList_GetNumOfDevices>(fn("FilterList_GetNumOfDevices"));
  auto release = reinterpret_cast<PFN_FilterList_ReleaseObject>(fn("FilterList_ReleaseObject"));
  for (auto _ : state) {
    PrefFilterListHandle handle = 0;
    create(&handle);
    if (by_name) {
      from_name("", 1, handle);
    } else {
      from_number(0, 1, handle);
    }
    int32_t listed = 0;
    devices(&listed, handle);
    if (listed != static_cast<int32_t>(count)) state.SkipWithError("not every device listed");
    release(handle);
  }
  plat::FreeLibraryModule(store);
  CountPerDevice(state, count);
}
void BM_FilteredListByName(benchmark::State& state) { FilteredList(state, true); }
void BM_FilteredListByNumber(benchmark::State& state) { FilteredList(state, false); }
BENCHMARK(BM_FilteredListByName)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredListByNumber)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// The CSV export "list.csv" of the committed list.
void BM_CsvExport(benchmark::State& state) {
  Installation inst;
  uint32_t count = static_cast<uint32_t>(state.range(0));
  MakeCommittedList(&inst, count);
  auto csv = inst.Fn<Make_CSVListFile_fn>("Make_CSVListFile");
  for (auto _ : state) {
    if (csv(0, 0) != 0) state.SkipWithError("export failed");
  }
  CountPerDevice(state, count);
}
BENCHMARK(BM_CsvExport)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
