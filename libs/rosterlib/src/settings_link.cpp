/*
 * Wraps the column, configuration and filter bindings of the settings store in plain functions and
 * two owning classes. The free functions create their bindings for one call and drop them on
 * return, while ColumnItems and FilteredList each keep one binding for the object's lifetime, so
 * successive calls share it. A null library handle marks a binding that could not be loaded.
 */
#include "settings_link.h"

#include <cstring>

#include "settings_binding/column_list_manager_binding.h"
#include "settings_binding/config_file_manager_binding.h"
#include "settings_binding/filter_list_binding.h"

int ReadSortItem(bool* has_item, SortItem* item) {
  *has_item = false;
  ColumnListManagerBinding columns;
  ConfigFileManagerBinding config;
  if (columns.GetLibraryHandle() == nullptr || config.GetLibraryHandle() == nullptr) return -1;
  unsigned char column = 0;
  // Failing to get a sort column is not an error: the result is 0 with *has_item false, and item
  // keeps its old contents. A column that GetItemInfo does not know ends the same way.
  if (config.GetSortColumnId(nullptr, &column) != 0) return 0;
  int32_t found = 0;
  char name[13] = {};
  unsigned char kind = 0;
  int32_t id = 0;
  int32_t second = 0;
  int16_t flag = 0;
  if (columns.GetItemInfo(column, &found, name, &kind, &id, &second, &flag) != 0 || !found) {
    return 0;
  }
  item->kind = kind;
  item->id = id;
  *has_item = true;
  return 0;
}

int StoreSortColumn(int32_t column) {
  ConfigFileManagerBinding config;
  if (config.GetLibraryHandle() == nullptr) return -1;
  return config.SetSortColumnId(nullptr, column) == 0 ? 0 : -1;
}

int ReadListUpdateTime(int32_t* time) {
  ConfigFileManagerBinding config;
  if (config.GetLibraryHandle() == nullptr) return -1;
  return config.GetLastUpdateTime(nullptr, time);
}

struct ColumnItems::Impl {
  ColumnListManagerBinding binding;
};

ColumnItems::ColumnItems() : impl_(new Impl) {}
ColumnItems::~ColumnItems() { delete impl_; }

int ColumnItems::Count(int* count) {
  if (impl_->binding.GetLibraryHandle() == nullptr) return -1;
  uint16_t items = 0;
  int16_t defaults = 0;
  // Written even when the binding reports an error, so callers must check the result before using
  // the count.
  int result = impl_->binding.GetNumOfItem(&items, &defaults);
  *count = items;
  return result;
}

int ColumnItems::Name(int item, std::string* message_id) {
  if (impl_->binding.GetLibraryHandle() == nullptr) return -1;
  int32_t found = 0;
  char name[13] = {};
  int result = impl_->binding.GetItemInfo(item, &found, name, nullptr, nullptr, nullptr, nullptr);
  // The found flag is tested before the result is used; for an unknown item message_id stays
  // untouched.
  if (!found) return -1;
  message_id->assign(name, strnlen(name, sizeof name));
  return result;
}

struct FilteredList::Impl {
  FilterListBinding binding;
};

FilteredList::FilteredList() : impl_(new Impl) {}
FilteredList::~FilteredList() { delete impl_; }
// To be checked after construction: the other methods go straight to the binding without looking
// at the handle.
bool FilteredList::ok() const { return impl_->binding.GetLibraryHandle() != nullptr; }
int FilteredList::BuildByNumber(int32_t number, int32_t language) {
  return impl_->binding.GetDeviceList(number, language);
}
int FilteredList::BuildByName(const char* name, int32_t language) {
  return impl_->binding.GetDeviceListFromName(name, language);
}
int FilteredList::Count(int32_t* count) { return impl_->binding.GetNumOfDevices(count); }
int FilteredList::Timestamp(int32_t* time, uint8_t* valid) {
  // Starts at 0, so the timestamp counts as invalid if the binding leaves the flag alone.
  int32_t is_valid = 0;
  int result = impl_->binding.GetTimestamp(time, &is_valid);
  if (valid != nullptr) *valid = is_valid != 0 ? 1 : 0;
  return result;
}
int FilteredList::RecordAt(int32_t index, DeviceRecord* out) {
  return impl_->binding.GetDeviceStatusByIndex(index, out);
}
