// A tiny stand-in of the settings store with only the filtered-list and log-column exports.
// Built twice: whole, and without FilterList_IsNeedFilterPassword and
// LogColumnListManager_GetItemInfo (LEAVE_OUT_EXPORTS). Creation and release of list objects
// are noted in the file FAKE_STORE_LOG names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// C linkage keeps the names unmangled, so a lookup by plain string finds them; default visibility
// exports them even in a build that hides symbols.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {
void Note(const char* what, uint32_t handle) {
  if (const char* log = std::getenv("FAKE_STORE_LOG")) {
    // Append mode keeps earlier lines, and closing after each note lets a test read the log while
    // the library is still loaded.
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s %u\n", what, handle);
      std::fclose(f);
    }
  }
}
// Fits in int16_t, so GetNumOfFilters can return it without loss.
constexpr uint32_t kHandle = 4242;
}  // namespace

FAKE_API int FilterList_CreateObject(uint32_t* handle) {
  *handle = kHandle;
  Note("create", kHandle);
  // Non-zero means success here, unlike the 0 of the query exports; FilterListBinding gives up on
  // 0.
  return 1;
}
FAKE_API void FilterList_ReleaseObject(uint32_t handle) { Note("release", handle); }
FAKE_API int FilterList_GetNumOfFilters(int16_t* count, uint32_t handle) { *count = int16_t(handle); return 0; }
FAKE_API int FilterList_GetDeviceList(int32_t, int32_t, uint32_t) { return 0; }
FAKE_API int FilterList_GetDeviceListFromName(const char*, int32_t, uint32_t) { return 0; }
FAKE_API int FilterList_GetDeviceStatusByIndex(int32_t, void*, uint32_t) { return 0; }
// Answers the handle plus one, 4243, so a test can tell that the handle really arrived and that
// this export, not GetNumOfFilters, was called.
FAKE_API int FilterList_GetNumOfDevices(int32_t* count, uint32_t handle) { *count = int32_t(handle) + 1; return 0; }
FAKE_API int FilterList_GetTimestamp(int32_t*, char*, uint32_t) { return 0; }
FAKE_API int FilterList_GetDeviceId(int32_t, int32_t, char*, uint32_t) { return 0; }
FAKE_API int FilterList_GetFilterName(int32_t, int32_t, char*, char*, uint32_t) { return 0; }
FAKE_API int FilterList_GetFilterConditionSize(int32_t, int32_t, const char*, int32_t*, uint32_t) { return 0; }
FAKE_API int FilterList_GetFilterCondition(int32_t, int32_t, const char*, int32_t, char*, uint32_t) { return 0; }
FAKE_API int FilterList_GetFilterHeader(int32_t, void*, int32_t*, void*, uint32_t) { return 0; }
FAKE_API int FilterList_IsExistDevice(const char*, char*, uint32_t) { return 0; }
FAKE_API int FilterList_GetDeviceStatus(const char*, void*, uint32_t) { return 0; }
// A fixed count written as 16 bits, which the binding has to widen.
FAKE_API int LogColumnListManager_GetNumOfItem(int16_t* count) { *count = 7; return 0; }
#ifndef LEAVE_OUT_EXPORTS
// Writes a single byte, which exercises the widening in the binding. Leaving this export out makes
// the last lookup of FilterListBinding fail, after the object was created.
FAKE_API int FilterList_IsNeedFilterPassword(int32_t, char* flag, uint32_t) { *flag = 1; return 0; }
FAKE_API int LogColumnListManager_GetItemInfo(int32_t, char*, char*, char*) { return 0; }
#endif
