// A device list store with only the DeviceList_ object family, built in variants that lack one
// export or fail to create the object, for the binding's edge cases. Every release of an
// object appends a line to the file named by PELORIN_FAKE_ROSTER_LOG.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// C linkage keeps the names unmangled, so a lookup by a string such as DeviceList_CreateObject
// finds them, and default visibility exports them even in a build with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Unlike the other int32_t exports here, this one returns non-zero for success, which is what the
// binding's constructor tests.
FAKE_EXPORT int32_t DeviceList_CreateObject(void** out) {
#ifdef FAKE_CREATE_FAILS
  (void)out;
  return 0;
#else
  // The address of a static serves as the handle, so there is no memory to free on release.
  static int object = 0;
  *out = &object;
  return 1;
#endif
}

FAKE_EXPORT void DeviceList_ReleaseObject(void*) {
  if (const char* log = std::getenv("PELORIN_FAKE_ROSTER_LOG")) {
    // Append mode adds one line per release, and closing at once flushes it, so the test can count
    // lines while the binding still exists.
    if (FILE* f = std::fopen(log, "a")) {
      std::fputs("release\n", f);
      std::fclose(f);
    }
  }
}

FAKE_EXPORT int32_t DeviceList_OpenListFile(int32_t, uint8_t*, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_CloseListFile(uint8_t, uint8_t, int32_t, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_GetTimeOfListFile(int32_t*, uint8_t*, void*) { return 0; }
// Writes a fixed 7, so a test can tell that the call arrived and that its pointer was passed on.
FAKE_EXPORT int32_t DeviceList_GetNumOfCheckedDevices(int32_t* count, void*) {
  *count = 7;
  return 0;
}
FAKE_EXPORT int32_t DeviceList_GetCheckedDeviceStatusByIndex(int32_t, void*, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_GetCheckedDeviceStatusALL(void*, int32_t*, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_GetDeviceStatus(const char*, void*, uint8_t*, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_GetDeviceStatus2(const char*, void*, uint8_t*, void*) { return 0; }
#ifndef FAKE_WITHOUT_NOLOGCHECK
FAKE_EXPORT int32_t DeviceList_GetDeviceStatus2NoLogCheck(const char*, void*, uint8_t*, void*) {
  return 0;
}
#endif
FAKE_EXPORT int32_t DeviceList_GetDataByOidInStatus(void*, int32_t, uint8_t, int32_t, uint8_t*,
                                                    char*, void*) {
  return 0;
}
FAKE_EXPORT int32_t DeviceList_GetUncofigredDevices(void*, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_SetDeviceParameter(const char*, uint8_t, int32_t, const char*,
                                                  void*) {
  return 0;
}
FAKE_EXPORT int32_t DeviceList_GetDeviceInfo(int32_t, void*, void*) { return 0; }
FAKE_EXPORT int32_t DeviceList_GetOidListForDeviceInfo(int32_t, uint8_t*, int32_t*, void*) {
  return 0;
}
#ifndef FAKE_WITHOUT_UTF8
// Leaving this out makes the binding incomplete, whereas it still binds without
// DeviceList_GetDeviceStatus2NoLogCheck.
FAKE_EXPORT int32_t DeviceList_IsUTF8Convert(uint8_t*, const char*, void*) { return 0; }
#endif
