/*
 * Reads log column items through two exports of a library loaded by name. Both exports are bound
 * in the constructor or the binding stays without a module and its methods return -1. The
 * library's 16-bit count and one-byte flags are widened into the caller's 32-bit integers.
 */
#include "settings_binding/log_column_list_manager_binding.h"

const char* const LogColumnListManagerBinding::kExportNames[kSlotCount] = {
    "LogColumnListManager_GetNumOfItem", "LogColumnListManager_GetItemInfo"};

LogColumnListManagerBinding::LogColumnListManagerBinding(const char* library) {
  // Bound in the body: the slots are initialised before it runs.
  module_ = settings_binding::LoadAndBindAll(library, kExportNames, slots_, kSlotCount);
}

LogColumnListManagerBinding::~LogColumnListManagerBinding() { settings_binding::FreeStoreLibrary(module_); }

int LogColumnListManagerBinding::GetNumOfItem(int32_t* count) {
  if (!module_) return -1;
  int16_t items = 0;
  const int result = Slot<PFN_LogColumnListManager_GetNumOfItem>(0)(&items);
  if (count != nullptr) *count = items;
  return result;
}
int LogColumnListManagerBinding::GetItemInfo(int32_t item_id, int32_t* found, char* name, int32_t* flag) {
  if (!module_) return -1;
  char is_found = 0, is_set = 0;
  const int result = Slot<PFN_LogColumnListManager_GetItemInfo>(1)(item_id, &is_found, name, &is_set);
  // Both flags are optional for the caller; name is passed on unchecked.
  if (found != nullptr) *found = is_found;
  if (flag != nullptr) *flag = is_set;
  return result;
}
