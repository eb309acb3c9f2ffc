/*
 * Reaches the store's column-set exports through a table of addresses. The constructor has
 * LoadAndBindAll fill slots_ from kExportNames, and each forwarder picks its address by a fixed
 * index, casts it to the matching function type and calls it with its own arguments. A null
 * module_ means that nothing was bound, so each forwarder then answers -1 without touching its
 * output arguments.
 */
#include "settings_binding/column_list_manager_binding.h"

// The order matters: a name's position is the index its forwarder uses, so GetItemInfo, the third
// name, is called through slot 2. Moving a name without its index would call another function
// through the wrong type.
const char* const ColumnListManagerBinding::kExportNames[kSlotCount] = {
    "ColumnListManager_GetNumOfItem",        "ColumnListManager_GetSizeOfColumnsListName",
    "ColumnListManager_GetItemInfo",         "ColumnListManager_GetNumOfColumnList",
    "ColumnListManager_GetColumnsListName",  "ColumnListManager_GetNumOfColumnsInList",
    "ColumnListManager_GetItemsInColumnList", "ColumnListManager_GetItemsInColumnList2",
    "ColumnListManager_GetDefaultItemsInItemList"};

ColumnListManagerBinding::ColumnListManagerBinding(const char* library) {
  // Bound in the body: the slots are initialised before it runs.
  module_ = settings_binding::LoadAndBindAll(library, kExportNames, slots_, kSlotCount);
}

// Runs after a failed bind too, and then hands FreeStoreLibrary a null module.
ColumnListManagerBinding::~ColumnListManagerBinding() { settings_binding::FreeStoreLibrary(module_); }

int ColumnListManagerBinding::GetNumOfItem(uint16_t* item_count, int16_t* default_count) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetNumOfItem>(0)(item_count, default_count);
}
// Both size and found are int32_t pointers, so the compiler cannot catch a swap; found comes last
// here, but before the results in the other requests that report it.
int ColumnListManagerBinding::GetSizeOfColumnsListName(int32_t list_id, int32_t language, int32_t* size,
                                                       int32_t* found) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetSizeOfColumnsListName>(1)(list_id, language, size, found);
}
int ColumnListManagerBinding::GetItemInfo(int32_t item_id, int32_t* found, char* name13,
                                          unsigned char* small_value, int32_t* value1, int32_t* value2,
                                          int16_t* flag) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetItemInfo>(2)(item_id, found, name13, small_value, value1, value2,
                                                    flag);
}
int ColumnListManagerBinding::GetNumOfColumnList(uint16_t* count) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetNumOfColumnList>(3)(count);
}
int ColumnListManagerBinding::GetColumnsListName(int32_t list_id, int32_t language, int32_t size,
                                                 int32_t* found, char* name) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetColumnsListName>(4)(list_id, language, size, found, name);
}
int ColumnListManagerBinding::GetNumOfColumnsInList(int32_t list_id, int32_t* found, int16_t* count) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetNumOfColumnsInList>(5)(list_id, found, count);
}
int ColumnListManagerBinding::GetItemsInColumnList(int32_t list_id, int32_t capacity, int32_t* found,
                                                   uint16_t* item_ids) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetItemsInColumnList>(6)(list_id, capacity, found, item_ids);
}
int ColumnListManagerBinding::GetItemsInColumnList2(int32_t list_id, int32_t capacity, int32_t* found,
                                                    uint16_t* item_ids, int16_t* values) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetItemsInColumnList2>(7)(list_id, capacity, found, item_ids, values);
}
// Reports no found flag, unlike the requests that take a list_id.
int ColumnListManagerBinding::GetDefaultItemsInItemList(int32_t capacity, uint16_t* item_ids) {
  if (!module_) return -1;
  return Slot<PFN_ColumnListManager_GetDefaultItemsInItemList>(8)(capacity, item_ids);
}
