// The print-log column item exports of the settings store (LogColumnListManager_*).
// The store answers the count in 16 bits and found/flag in one byte each; the forwarders
// widen them into the callers' 32-bit variables.
#pragma once
#include <cstdint>

#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"

class LogColumnListManagerBinding {
 public:
  LogColumnListManagerBinding() : LogColumnListManagerBinding(settings_binding::kSettingsStoreLibrary) {}
  explicit LogColumnListManagerBinding(const char* library);
  ~LogColumnListManagerBinding();
  LogColumnListManagerBinding(const LogColumnListManagerBinding&) = delete;
  LogColumnListManagerBinding& operator=(const LogColumnListManagerBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int GetNumOfItem(int32_t* count);
  int GetItemInfo(int32_t item_id, int32_t* found, char* name, int32_t* flag);

  static constexpr int kSlotCount = 2;
  static const char* const kExportNames[kSlotCount];

 private:
  template <class F>
  F Slot(int i) const { return reinterpret_cast<F>(slots_[i]); }
  void* module_ = nullptr;
  void* slots_[kSlotCount] = {};
};
