// The filter-group exports of the settings store (FilterGroup_*).
#pragma once
#include <cstdint>
#include <vector>

#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"

// Keeps a library handle and seven untyped export addresses that Slot turns back into callable
// functions.
class FilterGroupBinding {
 public:
  FilterGroupBinding() : FilterGroupBinding(settings_binding::kSettingsStoreLibrary) {}
  explicit FilterGroupBinding(const char* library);
  ~FilterGroupBinding();
  // Copying is off because a copy would hold the same module_ as the original.
  FilterGroupBinding(const FilterGroupBinding&) = delete;
  FilterGroupBinding& operator=(const FilterGroupBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int AddFilterGroup(int32_t language, const char* name, std::vector<int32_t>* numbers);
  int DeleteFilterGroup1(const char* name);
  int DeleteFilterGroup2(int32_t index);
  int GetNumOfFilterGroup(int16_t* count);
  int GetFilterGroupName(int32_t index, int32_t language, char* found, char* name256);
  int SetFilters(int32_t index, int32_t language, const char* name, std::vector<int32_t>* numbers);
  int GetFilters(int32_t index, int32_t language, std::vector<int32_t>* numbers,
                 std::vector<char*>* names);

  // Sizes both the name table and slots_, so the two have the same length.
  static constexpr int kSlotCount = 7;
  static const char* const kExportNames[kSlotCount];

 private:
  // Checks neither i, which must be 0 to 6, nor the type F against the address stored there.
  template <class F>
  F Slot(int i) const { return reinterpret_cast<F>(slots_[i]); }
  void* module_ = nullptr;
  void* slots_[kSlotCount] = {};
};
