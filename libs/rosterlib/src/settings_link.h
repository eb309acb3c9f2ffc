// What the device list store asks of the settings store "prefstore": the sort column of the
// list, the column items of the CSV export, the list's last-update time and filtered lists.
// Every function answers -1 when the settings store or one of its exports is missing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/device_record.h"
#include "sort_keys.h"

// The settings store's sort column as an item. *has_item false when it names no item.
// 0, or -1 when the column-list or configuration bindings cannot be had.
int ReadSortItem(bool* has_item, SortItem* item);

// ConfigFileManager_SetSortColumnId. 0 or -1.
int StoreSortColumn(int32_t column);

// ConfigFileManager_GetLastUpdateTime. 0 or -1.
int ReadListUpdateTime(int32_t* time);

// The column items of the list for the CSV header, all read through one binding of the
// settings store (binding it loads the library and reads its settings anew).
class ColumnItems {
 public:
  ColumnItems();
  ~ColumnItems();
  ColumnItems(const ColumnItems&) = delete;
  ColumnItems& operator=(const ColumnItems&) = delete;

  // The number of items: 0, or -1 when the settings store cannot be bound.
  int Count(int* count);
  // An item's message id: the store's result, -1 when the item is unknown.
  int Name(int item, std::string* message_id);

  struct Impl;

 private:
  Impl* impl_;
};

// A filtered list of the settings store for one operation.
class FilteredList {
 public:
  FilteredList();
  ~FilteredList();
  FilteredList(const FilteredList&) = delete;
  FilteredList& operator=(const FilteredList&) = delete;
  bool ok() const;

  int BuildByNumber(int32_t filter_number, int32_t language);
  int BuildByName(const char* filter_name, int32_t language);
  int Count(int32_t* count);
  int Timestamp(int32_t* time, uint8_t* valid);
  int RecordAt(int32_t index, DeviceRecord* out);

  struct Impl;

 private:
  Impl* impl_;
};
