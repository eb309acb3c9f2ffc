/*
 * Passes schedule queries to a library loaded by name, with results and output pointers handed
 * through unconverted. The three exports are bound together in the constructor; if that fails,
 * module_ is null and the methods return -1 without touching the caller's outputs.
 */
#include "settings_binding/timer_manager_binding.h"

// Positions match the numbers given to Slot: GetExplainOfSetting uses 2, the third name.
const char* const TimerManagerBinding::kExportNames[kSlotCount] = {
    "TimerManager_GetNumOfSchedule", "TimerManager_GetScheduleData",
    "TimerManager_GetExplainOfSetting"};

TimerManagerBinding::TimerManagerBinding(const char* library) {
  // Bound in the body: the slots are initialised before it runs.
  module_ = settings_binding::LoadAndBindAll(library, kExportNames, slots_, kSlotCount);
}

TimerManagerBinding::~TimerManagerBinding() { settings_binding::FreeStoreLibrary(module_); }

int TimerManagerBinding::GetNumOfSchedule(int32_t lock_flag, uint32_t* count) {
  if (!module_) return -1;
  return Slot<PFN_TimerManager_GetNumOfSchedule>(0)(lock_flag, count);
}
int TimerManagerBinding::GetScheduleData(int32_t lock_flag, int32_t task_kind, int32_t n, void* record80) {
  if (!module_) return -1;
  return Slot<PFN_TimerManager_GetScheduleData>(1)(lock_flag, task_kind, n, record80);
}
int TimerManagerBinding::GetExplainOfSetting(int32_t lock_flag, int32_t record_number, int32_t* task_kind,
                                             char* text) {
  if (!module_) return -1;
  return Slot<PFN_TimerManager_GetExplainOfSetting>(2)(lock_flag, record_number, task_kind, text);
}
