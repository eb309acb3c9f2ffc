#include "filter_list_object.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "common/locks.h"
#include "devicelist/device_list_binding.h"
#include "filter_evaluation.h"
#include "filter_store.h"

namespace prefstore {
namespace {

constexpr int kBuildLanguage = 1;
constexpr size_t kFilterNameKeptInList = 30;

struct HandleTable {
  std::mutex lock;
  uint32_t next = 1;
  std::map<uint32_t, std::unique_ptr<FilterList>> lists;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// The checked records and the list time, as the device list store gives them.
struct ListSnapshot {
  int32_t time = 0;
  uint8_t valid = 0;
  RecordArray records;
};

int ReadAllChecked(DeviceListBinding& store, ListSnapshot* snapshot) {
  if (store.GetLibraryHandle() == nullptr) return -1;
  store.GetTimeOfListFile(&snapshot->time, &snapshot->valid);
  int32_t count = 0;
  if (store.GetNumOfCheckedDevices(&count) != 0) return -1;
  if (count <= 0) return 0;
  try {
    snapshot->records.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  int32_t got = count;
  if (store.GetCheckedDeviceStatusALL(snapshot->records.data(), &got) != 0) return -1;
  snapshot->records.resize(size_t(std::max(0, std::min(got, count))));
  return 0;
}

int ReadCheckedOneByOne(DeviceListBinding& store, ListSnapshot* snapshot) {
  if (store.GetLibraryHandle() == nullptr) return -1;
  store.GetTimeOfListFile(&snapshot->time, &snapshot->valid);
  int32_t count = 0;
  if (store.GetNumOfCheckedDevices(&count) != 0) return -1;
  // Room for every record at once: growing the array record by record would copy it again
  // and again.
  try {
    snapshot->records.reserve(size_t(std::max(0, count)));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (int32_t n = 1; n <= count; ++n) {
    DeviceRecord record;
    if (store.GetCheckedDeviceStatusByIndex(n, &record) != 0) break;
    snapshot->records.push_back(record);
  }
  return 0;
}

// Keeps the records that pass, in list order, compacting the array in place (a second
// array of up to 65534 records of 5580 bytes would double the memory of the build).
// 0 or the evaluation's error.
int KeepPassing(const FilterEntry& filter, int language, RecordArray* records) {
  FilterEvaluator evaluator(filter, language);
  size_t kept = 0;
  for (size_t i = 0; i < records->size(); ++i) {
    const int verdict = evaluator.Evaluate((*records)[i]);
    if (verdict < 0) return verdict;
    if (verdict == 1) {
      if (kept != i) (*records)[kept] = (*records)[i];
      ++kept;
    }
  }
  records->resize(kept);
  return 0;
}

}  // namespace

int FilterList::BuildByNumber(int number, int language) {
  ListSnapshot snapshot;
  std::string built_name;
  if (number == 0) {
    DeviceListBinding store;
    if (ReadAllChecked(store, &snapshot) != 0) return -1;
    timeStamp = snapshot.time;
    timeValid = snapshot.valid;
    if (snapshot.records.empty()) return 0;
    const std::string default_name = DefaultFilterName(language);
    built_name = default_name.size() <= kFilterNameKeptInList ? default_name : name;
  } else {
    // The filter lock is held while the device list is read, so the filter cannot change
    // between its reading and its use.
    GlobalLockGuard lock(kFilterFileLock);
    if (!lock.held() || EnsureFilterFile() != 0) return -1;
    FilterEntry filter;
    const int found = FindFilterEntry(number, &filter);
    if (found <= 0) return found;
    DeviceListBinding store;
    if (ReadAllChecked(store, &snapshot) != 0) return -1;
    timeStamp = snapshot.time;
    timeValid = snapshot.valid;
    if (snapshot.records.empty()) return 0;
    const int evaluated = KeepPassing(filter, language, &snapshot.records);
    if (evaluated != 0) return evaluated;
    built_name = FieldText(filter.header.name, sizeof filter.header.name);
  }
  TakeDevices(&snapshot.records);
  built = 1;
  name = built_name;
  return 0;
}

int FilterList::BuildByName(const std::string& filter_name, int language) {
  int number = 0;
  if (!filter_name.empty() && FindFilterByName(filter_name, language, &number) != 1) return 0;
  ListSnapshot snapshot;
  std::string built_name = DefaultFilterName(language);
  // A device list that cannot be read (a list the device list store refuses among them) is
  // a failure, never an empty list built as if it were the user's.
  if (number == 0) {
    DeviceListBinding store;
    if (ReadCheckedOneByOne(store, &snapshot) != 0) return -1;
  } else {
    GlobalLockGuard lock(kFilterFileLock);
    if (!lock.held() || EnsureFilterFile() != 0) return 0;
    FilterEntry filter;
    if (FindFilterEntry(number, &filter) != 1) return 0;
    DeviceListBinding store;
    if (ReadCheckedOneByOne(store, &snapshot) != 0) return -1;
    if (KeepPassing(filter, language, &snapshot.records) != 0) return 0;
    built_name = FieldText(filter.header.name, sizeof filter.header.name);
  }
  timeStamp = snapshot.time;
  timeValid = snapshot.valid;
  TakeDevices(&snapshot.records);
  built = 1;
  name = built_name.substr(0, kFilterNameKeptInList);
  return 0;
}

void FilterList::TakeDevices(RecordArray* records) {
  devices.swap(*records);
  keyIndex_.clear();
  keyIndexBuilt_ = false;
}

const DeviceRecord* FilterList::FindByKey(const char* key) {
  if (key == nullptr || strnlen(key, kDeviceKeyLength) < kDeviceKeyLength) return nullptr;
  if (!keyIndexBuilt_) {
    keyIndex_.reserve(devices.size());
    for (size_t i = 0; i < devices.size(); ++i) keyIndex_.emplace(MakeDeviceKey(devices[i]), i);
    keyIndexBuilt_ = true;
  }
  auto found = keyIndex_.find(std::string(key, kDeviceKeyLength));
  return found == keyIndex_.end() ? nullptr : &devices[found->second];
}

int FilterList::EnsureBuilt() { return built ? 0 : BuildByNumber(0, kBuildLanguage); }

uint32_t CreateFilterList() {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  try {
    // Skip 0 and handles still in use when the counter wraps.
    while (table.next == 0 || table.lists.count(table.next) != 0) ++table.next;
    const uint32_t handle = table.next++;
    table.lists[handle] = std::make_unique<FilterList>();
    return handle;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void ReleaseFilterList(uint32_t handle) {
  HandleTable& table = Table();
  std::unique_ptr<FilterList> released;
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.lists.find(handle);
  if (it == table.lists.end()) return;
  released = std::move(it->second);
  table.lists.erase(it);
}

FilterList* LookupFilterList(uint32_t handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.lists.find(handle);
  return it == table.lists.end() ? nullptr : it->second.get();
}

}  // namespace prefstore
