/*
 * Passes requests for the main settings record on to the settings store. Construction loads the
 * library and fills slots_ in the order of kExportNames; from then on each forwarder calls one
 * fixed slot with the caller's held pointer first. The store's result is returned as it is, while
 * a binding without a module answers -1 itself.
 */
#include "settings_binding/config_file_manager_binding.h"

// The setter comes first for the update time but second for the sort column, so the indices are 0
// and 1 for set and get of the former, but 2 and 3 for get and set of the latter.
const char* const ConfigFileManagerBinding::kExportNames[kSlotCount] = {
    "ConfigFileManager_SetLastUpdateTime", "ConfigFileManager_GetLastUpdateTime",
    "ConfigFileManager_GetSortColumnId",   "ConfigFileManager_SetSortColumnId",
    "ConfigFileManager_GetAdmPassRequest", "ConfigFileManager_GetAnotherQMAgentSettings",
    "ConfigFileManager_GetDiscoveryType",  "ConfigFileManager_GetNetworkSettings",
    "ConfigFileManager_GetProxySettings"};

ConfigFileManagerBinding::ConfigFileManagerBinding(const char* library) {
  // Bound in the body: the slots are initialised before it runs.
  module_ = settings_binding::LoadAndBindAll(library, kExportNames, slots_, kSlotCount);
}

// A binding whose load failed ends here as well, with module_ null.
ConfigFileManagerBinding::~ConfigFileManagerBinding() { settings_binding::FreeStoreLibrary(module_); }

int ConfigFileManagerBinding::SetLastUpdateTime(PrefLockHandle* held, int32_t time) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_SetLastUpdateTime>(0)(held, time);
}
int ConfigFileManagerBinding::GetLastUpdateTime(PrefLockHandle* held, int32_t* time) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetLastUpdateTime>(1)(held, time);
}
int ConfigFileManagerBinding::GetSortColumnId(PrefLockHandle* held, unsigned char* id) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetSortColumnId>(2)(held, id);
}
// Takes the id as int32_t, although GetSortColumnId reports it through an unsigned char.
int ConfigFileManagerBinding::SetSortColumnId(PrefLockHandle* held, int32_t id) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_SetSortColumnId>(3)(held, id);
}
int ConfigFileManagerBinding::GetAdmPassRequest(PrefLockHandle* held, int32_t mask, unsigned char* needed) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetAdmPassRequest>(4)(held, mask, needed);
}
int ConfigFileManagerBinding::GetAnotherQMAgentSettings(PrefLockHandle* held, uint16_t* port,
                                                        char* address16, unsigned char* enabled) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetAnotherQMAgentSettings>(5)(held, port, address16, enabled);
}
int ConfigFileManagerBinding::GetDiscoveryType(PrefLockHandle* held, int32_t* type) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetDiscoveryType>(6)(held, type);
}
int ConfigFileManagerBinding::GetNetworkSettings(PrefLockHandle* held, int32_t* seconds) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetNetworkSettings>(7)(held, seconds);
}
// The outputs stay as they were when module_ is null, so a caller has to look at the result before
// reading the buffers.
int ConfigFileManagerBinding::GetProxySettings(PrefLockHandle* held, unsigned char* use, char* server256,
                                               uint16_t* port, char* user256, char* password256) {
  if (!module_) return -1;
  return Slot<PFN_ConfigFileManager_GetProxySettings>(8)(held, use, server256, port, user256, password256);
}
