/*
 * Loads a library, creates one list object in it and passes that object's handle as the last
 * argument of the later calls. Binding goes in two stages: the create export is bound and called
 * first, then the remaining exports are looked up, and a gap among them undoes everything. After
 * that, a null module_ is the mark of an unbound list, on which the query methods return -1.
 * Narrow answers of the library are received in locals of their exact width and then widened for
 * the caller.
 */
#include "settings_binding/filter_list_binding.h"

#include "platform/library.h"

namespace {
constexpr int kCreateSlot = 0;
constexpr int kReleaseSlot = 1;
}  // namespace

const char* const FilterListBinding::kExportNames[kSlotCount] = {
    "FilterList_CreateObject",          "FilterList_ReleaseObject",
    "FilterList_GetNumOfFilters",       "FilterList_GetDeviceList",
    "FilterList_GetDeviceListFromName", "FilterList_GetDeviceStatusByIndex",
    "FilterList_GetNumOfDevices",       "FilterList_GetTimestamp",
    "FilterList_GetDeviceId",           "FilterList_GetFilterName",
    "FilterList_GetFilterConditionSize", "FilterList_GetFilterCondition",
    "FilterList_GetFilterHeader",       "FilterList_IsExistDevice",
    "FilterList_GetDeviceStatus",       "FilterList_IsNeedFilterPassword"};

FilterListBinding::FilterListBinding(const char* library) {
  module_ = plat::LoadLibraryByName(library);
  if (module_ == nullptr) return;
  slots_[kCreateSlot] = plat::GetLibraryExport(module_, kExportNames[kCreateSlot]);
  // The create export reports failure with 0, so a non-zero result is needed to go on. No object
  // exists on this path, so unloading is enough.
  if (slots_[kCreateSlot] == nullptr || !Slot<PFN_FilterList_CreateObject>(kCreateSlot)(&handle_)) {
    Unbind();
    return;
  }
  // The object exists now: every other export must be there, or the object is given back.
  bool all_found = true;
  // Starts at 1 because slot 0 is already bound. A miss does not end the loop; all_found simply
  // stays false from then on. If only slot 15 is absent, slot 1 is still bound and the object can
  // be released.
  for (int i = 1; i < kSlotCount; ++i) {
    slots_[i] = plat::GetLibraryExport(module_, kExportNames[i]);
    all_found = all_found && slots_[i] != nullptr;
  }
  if (!all_found) {
    // Must come before Unbind, which unloads the code this slot points to and zeroes handle_.
    if (slots_[kReleaseSlot] != nullptr) Slot<PFN_FilterList_ReleaseObject>(kReleaseSlot)(handle_);
    Unbind();
  }
}

// Returns the binding to its unbound state. Clearing module_ matters most: it makes the methods
// answer -1 and keeps the destructor from releasing the object or freeing the module a second
// time.
void FilterListBinding::Unbind() {
  settings_binding::FreeStoreLibrary(module_);
  module_ = nullptr;
  handle_ = 0;
  for (void*& slot : slots_) slot = nullptr;
}

FilterListBinding::~FilterListBinding() {
  // Skipped after a failed constructor, since Unbind has cleared module_. Otherwise the object is
  // released while its library is still loaded.
  if (module_ != nullptr && slots_[kReleaseSlot] != nullptr) {
    Slot<PFN_FilterList_ReleaseObject>(kReleaseSlot)(handle_);
  }
  settings_binding::FreeStoreLibrary(module_);
}

int FilterListBinding::GetNumOfFilters(int32_t* count) {
  if (!module_) return -1;
  // The export writes 16 bits, so it gets a 16-bit local rather than the caller's 32-bit one.
  // Starting at 0 gives a defined answer even if the export writes nothing.
  int16_t filters = 0;
  const int result = Slot<PFN_FilterList_GetNumOfFilters>(2)(&filters, handle_);
  // Stored whatever the result is, so the caller must look at the result before relying on the
  // count. A null count is allowed.
  if (count != nullptr) *count = filters;
  return result;
}
int FilterListBinding::GetDeviceList(int32_t filter, int32_t language) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetDeviceList>(3)(filter, language, handle_);
}
int FilterListBinding::GetDeviceListFromName(const char* filter_name, int32_t language) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetDeviceListFromName>(4)(filter_name, language, handle_);
}
int FilterListBinding::GetDeviceStatusByIndex(int32_t index, void* device_record) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetDeviceStatusByIndex>(5)(index, device_record, handle_);
}
int FilterListBinding::GetNumOfDevices(int32_t* count) {
  // No local is needed here: the export takes a 32-bit count, so the caller's pointer goes
  // straight through.
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetNumOfDevices>(6)(count, handle_);
}
int FilterListBinding::GetTimestamp(int32_t* time, int32_t* valid) {
  if (!module_) return -1;
  char is_valid = 0;
  const int result = Slot<PFN_FilterList_GetTimestamp>(7)(time, &is_valid, handle_);
  if (valid != nullptr) *valid = is_valid;
  return result;
}
int FilterListBinding::GetDeviceId(int32_t index, int32_t size, char* device_id) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetDeviceId>(8)(index, size, device_id, handle_);
}
int FilterListBinding::GetFilterName(int32_t filter, int32_t language, int32_t* found, char* name) {
  if (!module_) return -1;
  char is_found = 0;
  // Only the found flag is widened here. name goes through without a length, so the caller must
  // supply a buffer big enough for what the export writes.
  const int result = Slot<PFN_FilterList_GetFilterName>(9)(filter, language, &is_found, name, handle_);
  if (found != nullptr) *found = is_found;
  return result;
}
int FilterListBinding::GetFilterConditionSize(int32_t filter, int32_t ignored, const char* kind_name,
                                              int32_t* size) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetFilterConditionSize>(10)(filter, ignored, kind_name, size, handle_);
}
int FilterListBinding::GetFilterCondition(int32_t filter, int32_t ignored, const char* kind_name,
                                          int32_t size, char* text) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetFilterCondition>(11)(filter, ignored, kind_name, size, text, handle_);
}
int FilterListBinding::GetFilterHeader(int32_t filter, void* header, int32_t* address_count,
                                       void* condition_block) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetFilterHeader>(12)(filter, header, address_count, condition_block, handle_);
}
int FilterListBinding::IsExistDevice(const char* device_key, int32_t* found) {
  if (!module_) return -1;
  char is_found = 0;
  const int result = Slot<PFN_FilterList_IsExistDevice>(13)(device_key, &is_found, handle_);
  if (found != nullptr) *found = is_found;
  return result;
}
int FilterListBinding::GetDeviceStatus(const char* device_key, void* device_record) {
  if (!module_) return -1;
  return Slot<PFN_FilterList_GetDeviceStatus>(14)(device_key, device_record, handle_);
}
int FilterListBinding::IsNeedFilterPassword(int32_t filter, int32_t* flag) {
  if (!module_) return -1;
  char needed = 0;
  const int result = Slot<PFN_FilterList_IsNeedFilterPassword>(15)(filter, &needed, handle_);
  // Assigning the whole integer clears its upper bytes. If the export wrote its single byte 1
  // directly into a little-endian integer holding -1, the result would be 0xFFFFFF01 instead of 1.
  if (flag != nullptr) *flag = needed;
  return result;
}
