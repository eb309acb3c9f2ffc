// The schedule exports of the settings store (TimerManager_*).
#pragma once
#include <cstdint>

#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"

// Holds a library handle and the addresses of three exports, all of them null by default.
class TimerManagerBinding {
 public:
  TimerManagerBinding() : TimerManagerBinding(settings_binding::kSettingsStoreLibrary) {}
  explicit TimerManagerBinding(const char* library);
  ~TimerManagerBinding();
  TimerManagerBinding(const TimerManagerBinding&) = delete;
  TimerManagerBinding& operator=(const TimerManagerBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int GetNumOfSchedule(int32_t lock_flag, uint32_t* count);
  int GetScheduleData(int32_t lock_flag, int32_t task_kind, int32_t n, void* record80);
  int GetExplainOfSetting(int32_t lock_flag, int32_t record_number, int32_t* task_kind, char* text);

  // A new export needs this count, kExportNames and a forwarder's index changed together.
  static constexpr int kSlotCount = 3;
  static const char* const kExportNames[kSlotCount];

 private:
  // F has to match the export stored at i, from 0 to 2; the cast cannot check it.
  template <class F>
  F Slot(int i) const { return reinterpret_cast<F>(slots_[i]); }
  void* module_ = nullptr;
  void* slots_[kSlotCount] = {};
};
