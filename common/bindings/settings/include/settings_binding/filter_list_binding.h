// A filtered device list of the settings store (FilterList_*): the binding creates one
// FilterList object when it binds, passes its handle with every call and releases it when
// it is destroyed. The list reflects the device list and filters as the store read them at
// creation; a caller that needs fresh data makes a new binding.
//
// The store answers its yes/no outputs (found, valid, flag) in one byte and its filter count
// in 16 bits; the forwarders hand them on widened into the callers' 32-bit variables.
#pragma once
#include <cstdint>

#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"

class FilterListBinding {
 public:
  FilterListBinding() : FilterListBinding(settings_binding::kSettingsStoreLibrary) {}
  explicit FilterListBinding(const char* library);
  ~FilterListBinding();
  FilterListBinding(const FilterListBinding&) = delete;
  FilterListBinding& operator=(const FilterListBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }
  PrefFilterListHandle GetListHandle() const { return handle_; }

  int GetNumOfFilters(int32_t* count);
  int GetDeviceList(int32_t filter, int32_t language);
  int GetDeviceListFromName(const char* filter_name, int32_t language);
  int GetDeviceStatusByIndex(int32_t index, void* device_record);
  int GetNumOfDevices(int32_t* count);
  int GetTimestamp(int32_t* time, int32_t* valid);
  int GetDeviceId(int32_t index, int32_t size, char* device_id);
  int GetFilterName(int32_t filter, int32_t language, int32_t* found, char* name);
  int GetFilterConditionSize(int32_t filter, int32_t ignored, const char* kind_name, int32_t* size);
  int GetFilterCondition(int32_t filter, int32_t ignored, const char* kind_name, int32_t size, char* text);
  int GetFilterHeader(int32_t filter, void* header, int32_t* address_count, void* condition_block);
  int IsExistDevice(const char* device_key, int32_t* found);
  int GetDeviceStatus(const char* device_key, void* device_record);
  int IsNeedFilterPassword(int32_t filter, int32_t* flag);

  // Slots 0 and 1 are the create and release exports; the others follow in this order.
  static constexpr int kSlotCount = 16;
  static const char* const kExportNames[kSlotCount];

 private:
  template <class F>
  F Slot(int i) const { return reinterpret_cast<F>(slots_[i]); }
  void Unbind();
  void* module_ = nullptr;
  PrefFilterListHandle handle_ = 0;
  void* slots_[kSlotCount] = {};
};
