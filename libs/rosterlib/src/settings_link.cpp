#include "settings_link.h"

#include <cstring>
#include <new>

#include "common/library_utils.h"

namespace {

constexpr char kSettingsLibrary[] = "prefstore.dll";

// One load of the settings store for the span of one operation.
class SettingsLibrary {
 public:
  SettingsLibrary() : module_(Load_Library(kSettingsLibrary)) {}
  ~SettingsLibrary() {
    if (module_ != nullptr) Free_Library(module_);
  }
  SettingsLibrary(const SettingsLibrary&) = delete;
  SettingsLibrary& operator=(const SettingsLibrary&) = delete;
  template <class Function>
  Function Find(const char* name) const {
    return module_ != nullptr ? Get_LibraryFunction<Function>(module_, name) : nullptr;
  }

 private:
  LibraryModule module_;
};

using GetSortColumnFn = int32_t (*)(void*, uint8_t*);
using SetSortColumnFn = int32_t (*)(void*, int32_t);
using GetLastUpdateTimeFn = int32_t (*)(void*, int32_t*);
using GetNumOfItemFn = int32_t (*)(uint16_t*, int16_t*);
using GetItemInfoFn = int32_t (*)(int32_t, uint8_t*, char*, uint8_t*, int32_t*, int32_t*,
                                  int16_t*);

}  // namespace

int ReadSortItem(bool* has_item, SortItem* item) {
  *has_item = false;
  SettingsLibrary settings;
  auto get_sort = settings.Find<GetSortColumnFn>("ConfigFileManager_GetSortColumnId");
  auto get_item = settings.Find<GetItemInfoFn>("ColumnListManager_GetItemInfo");
  if (get_sort == nullptr || get_item == nullptr) return -1;
  uint8_t column = 0;
  if (get_sort(nullptr, &column) != 0) return 0;
  uint8_t found = 0;
  char name[13] = {};
  uint8_t kind = 0;
  int32_t id = 0;
  int32_t second = 0;
  int16_t flag = 0;
  if (get_item(column, &found, name, &kind, &id, &second, &flag) != 0 || !found) return 0;
  item->kind = kind;
  item->id = id;
  *has_item = true;
  return 0;
}

int StoreSortColumn(int32_t column) {
  SettingsLibrary settings;
  auto set_sort = settings.Find<SetSortColumnFn>("ConfigFileManager_SetSortColumnId");
  if (set_sort == nullptr) return -1;
  return set_sort(nullptr, column) == 0 ? 0 : -1;
}

int ReadListUpdateTime(int32_t* time) {
  SettingsLibrary settings;
  auto get_time = settings.Find<GetLastUpdateTimeFn>("ConfigFileManager_GetLastUpdateTime");
  if (get_time == nullptr) return -1;
  return get_time(nullptr, time);
}

int ReadColumnItemCount(int* count) {
  SettingsLibrary settings;
  auto get_count = settings.Find<GetNumOfItemFn>("ColumnListManager_GetNumOfItem");
  if (get_count == nullptr) return -1;
  uint16_t items = 0;
  int16_t defaults = 0;
  int result = get_count(&items, &defaults);
  *count = items;
  return result;
}

int ReadColumnItemName(int item, std::string* message_id) {
  SettingsLibrary settings;
  auto get_item = settings.Find<GetItemInfoFn>("ColumnListManager_GetItemInfo");
  if (get_item == nullptr) return -1;
  uint8_t found = 0;
  char name[13] = {};
  int result = get_item(item, &found, name, nullptr, nullptr, nullptr, nullptr);
  if (!found) return -1;
  message_id->assign(name, strnlen(name, sizeof name));
  return result;
}

struct FilteredList::Impl {
  SettingsLibrary settings;
  void* handle = nullptr;
  bool created = false;
  void (*release)(void*) = nullptr;
  int32_t (*by_number)(int32_t, int32_t, void*) = nullptr;
  int32_t (*by_name)(const char*, int32_t, void*) = nullptr;
  int32_t (*count)(int32_t*, void*) = nullptr;
  int32_t (*timestamp)(int32_t*, uint8_t*, void*) = nullptr;
  int32_t (*record_at)(int32_t, DeviceRecord*, void*) = nullptr;
};

FilteredList::FilteredList() : impl_(new Impl) {
  auto create = impl_->settings.Find<bool (*)(void**)>("FilterList_CreateObject");
  impl_->release = impl_->settings.Find<void (*)(void*)>("FilterList_ReleaseObject");
  impl_->by_number = impl_->settings.Find<decltype(Impl::by_number)>("FilterList_GetDeviceList");
  impl_->by_name =
      impl_->settings.Find<decltype(Impl::by_name)>("FilterList_GetDeviceListFromName");
  impl_->count = impl_->settings.Find<decltype(Impl::count)>("FilterList_GetNumOfDevices");
  impl_->timestamp = impl_->settings.Find<decltype(Impl::timestamp)>("FilterList_GetTimestamp");
  impl_->record_at =
      impl_->settings.Find<decltype(Impl::record_at)>("FilterList_GetDeviceStatusByIndex");
  bool complete = create && impl_->release && impl_->by_number && impl_->by_name &&
                  impl_->count && impl_->timestamp && impl_->record_at;
  if (complete) impl_->created = create(&impl_->handle);
}

FilteredList::~FilteredList() {
  if (impl_->created && impl_->release != nullptr) impl_->release(impl_->handle);
  delete impl_;
}

bool FilteredList::ok() const { return impl_->created; }
int FilteredList::BuildByNumber(int32_t number, int32_t language) {
  return impl_->by_number(number, language, impl_->handle);
}
int FilteredList::BuildByName(const char* name, int32_t language) {
  return impl_->by_name(name, language, impl_->handle);
}
int FilteredList::Count(int32_t* count) { return impl_->count(count, impl_->handle); }
int FilteredList::Timestamp(int32_t* time, uint8_t* valid) {
  return impl_->timestamp(time, valid, impl_->handle);
}
int FilteredList::RecordAt(int32_t index, DeviceRecord* out) {
  return impl_->record_at(index, out, impl_->handle);
}
