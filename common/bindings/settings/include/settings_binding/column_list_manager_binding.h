// The column-set exports of the settings store (ColumnListManager_*).
#pragma once
#include <cstdint>

#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"

class ColumnListManagerBinding {
 public:
  ColumnListManagerBinding() : ColumnListManagerBinding(settings_binding::kSettingsStoreLibrary) {}
  // The library by another name or path (a test build of the store).
  explicit ColumnListManagerBinding(const char* library);
  ~ColumnListManagerBinding();
  ColumnListManagerBinding(const ColumnListManagerBinding&) = delete;
  ColumnListManagerBinding& operator=(const ColumnListManagerBinding&) = delete;

  // Null when the library or one of its exports is missing; callers test it first.
  void* GetLibraryHandle() const { return module_; }

  int GetNumOfItem(uint16_t* item_count, int16_t* default_count);
  int GetSizeOfColumnsListName(int32_t list_id, int32_t language, int32_t* size, int32_t* found);
  int GetItemInfo(int32_t item_id, int32_t* found, char* name13, unsigned char* small_value,
                  int32_t* value1, int32_t* value2, int16_t* flag);
  int GetNumOfColumnList(uint16_t* count);
  int GetColumnsListName(int32_t list_id, int32_t language, int32_t size, int32_t* found, char* name);
  int GetNumOfColumnsInList(int32_t list_id, int32_t* found, int16_t* count);
  int GetItemsInColumnList(int32_t list_id, int32_t capacity, int32_t* found, uint16_t* item_ids);
  int GetItemsInColumnList2(int32_t list_id, int32_t capacity, int32_t* found, uint16_t* item_ids,
                            int16_t* values);
  int GetDefaultItemsInItemList(int32_t capacity, uint16_t* item_ids);

  static constexpr int kSlotCount = 9;
  static const char* const kExportNames[kSlotCount];

 private:
  template <class F>
  F Slot(int i) const { return reinterpret_cast<F>(slots_[i]); }
  void* module_ = nullptr;
  void* slots_[kSlotCount] = {};
};
