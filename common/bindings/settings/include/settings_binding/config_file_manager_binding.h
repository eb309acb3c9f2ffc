// The main-settings-record exports of the settings store (ConfigFileManager_*). The first
// argument of each is the record's lock as the caller holds it, or null.
#pragma once
#include <cstdint>

#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"

// Owns one loaded settings store and a table of its exports; the forwarders answer -1 while
// module_ is null and otherwise return what the store returns.
class ConfigFileManagerBinding {
 public:
  ConfigFileManagerBinding() : ConfigFileManagerBinding(settings_binding::kSettingsStoreLibrary) {}
  explicit ConfigFileManagerBinding(const char* library);
  ~ConfigFileManagerBinding();
  // Not copyable: the destructor frees module_, so a copy would free it a second time.
  ConfigFileManagerBinding(const ConfigFileManagerBinding&) = delete;
  ConfigFileManagerBinding& operator=(const ConfigFileManagerBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int SetLastUpdateTime(PrefLockHandle* held, int32_t time);
  int GetLastUpdateTime(PrefLockHandle* held, int32_t* time);
  int GetSortColumnId(PrefLockHandle* held, unsigned char* id);
  int SetSortColumnId(PrefLockHandle* held, int32_t id);
  int GetAdmPassRequest(PrefLockHandle* held, int32_t mask, unsigned char* needed);
  int GetAnotherQMAgentSettings(PrefLockHandle* held, uint16_t* port, char* address16,
                                unsigned char* enabled);
  int GetDiscoveryType(PrefLockHandle* held, int32_t* type);
  int GetNetworkSettings(PrefLockHandle* held, int32_t* seconds);
  int GetProxySettings(PrefLockHandle* held, unsigned char* use, char* server256, uint16_t* port,
                       char* user256, char* password256);

  // Must equal the number of names in kExportNames and cover the highest index the forwarders use,
  // 8.
  static constexpr int kSlotCount = 9;
  static const char* const kExportNames[kSlotCount];

 private:
  // The cast is unchecked, so F must be the type of the export named at position i in
  // kExportNames.
  template <class F>
  F Slot(int i) const { return reinterpret_cast<F>(slots_[i]); }
  void* module_ = nullptr;
  void* slots_[kSlotCount] = {};
};
