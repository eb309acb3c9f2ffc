/*
 * Forwards filter group calls to a library that is loaded by name at run time. The constructor
 * gives LoadAndBindAll the export names and the slot array, and keeps the module it returns, or
 * null when binding failed. Methods test module_ first and answer -1 without one; otherwise they
 * cast their slot to the export's function type and pass its result through unchanged. The
 * destructor frees the module.
 */
#include "settings_binding/filter_group_binding.h"

// The order is binding: a name's position is the number its method passes to Slot.
// "FilterGroup_SetFilters" is sixth, so SetFilters uses slot 5; moving a name alone would call
// another function through the wrong signature.
const char* const FilterGroupBinding::kExportNames[kSlotCount] = {
    "FilterGroup_AddFilterGroup",      "FilterGroup_DeleteFilterGroup1",
    "FilterGroup_DeleteFilterGroup2",  "FilterGroup_GetNumOfFilterGroup",
    "FilterGroup_GetFilterGroupName",  "FilterGroup_SetFilters",
    "FilterGroup_GetFilters"};

FilterGroupBinding::FilterGroupBinding(const char* library) {
  // Bound in the body: the slots are initialised before it runs.
  module_ = settings_binding::LoadAndBindAll(library, kExportNames, slots_, kSlotCount);
}

FilterGroupBinding::~FilterGroupBinding() { settings_binding::FreeStoreLibrary(module_); }

int FilterGroupBinding::AddFilterGroup(int32_t language, const char* name, std::vector<int32_t>* numbers) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_AddFilterGroup>(0)(language, name, numbers);
}
int FilterGroupBinding::DeleteFilterGroup1(const char* name) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_DeleteFilterGroup1>(1)(name);
}
int FilterGroupBinding::DeleteFilterGroup2(int32_t index) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_DeleteFilterGroup2>(2)(index);
}
int FilterGroupBinding::GetNumOfFilterGroup(int16_t* count) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_GetNumOfFilterGroup>(3)(count);
}
int FilterGroupBinding::GetFilterGroupName(int32_t index, int32_t language, char* found, char* name256) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_GetFilterGroupName>(4)(index, language, found, name256);
}
int FilterGroupBinding::SetFilters(int32_t index, int32_t language, const char* name,
                                   std::vector<int32_t>* numbers) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_SetFilters>(5)(index, language, name, numbers);
}
int FilterGroupBinding::GetFilters(int32_t index, int32_t language, std::vector<int32_t>* numbers,
                                   std::vector<char*>* names) {
  if (!module_) return -1;
  return Slot<PFN_FilterGroup_GetFilters>(6)(index, language, numbers, names);
}
