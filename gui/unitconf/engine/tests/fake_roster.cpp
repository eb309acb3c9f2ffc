// A small stand-in of the device list store with the 18 exports of the configurator's device
// list table. Built whole, without DeviceList_GetDeviceStatus2NoLogCheck
// (LEAVE_OUT_NO_LOG_CHECK), without DeviceList_SetDeviceParameter (LEAVE_OUT_SET_PARAMETER),
// and with a DeviceList_CreateObject that reports failure (CREATE_FAILS). Every forwarded call answers 7; releasing the list object writes
// "released <handle>" to the file FAKE_ROSTER_LOG names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FAKE_API extern "C" __attribute__((visibility("default")))
#define EXPORT(name) FAKE_API int32_t name() { return 7; }

namespace {
int g_object = 0;
}

FAKE_API int32_t DeviceList_CreateObject(void** out) {
#ifdef CREATE_FAILS
  *out = nullptr;
  return 0;
#else
  *out = &g_object;
  return 1;
#endif
}

FAKE_API void DeviceList_ReleaseObject(void* handle) {
  if (const char* log = std::getenv("FAKE_ROSTER_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "released %s\n", handle == &g_object ? "object" : "other");
      std::fclose(f);
    }
  }
}

EXPORT(DeviceList_OpenListFile)
EXPORT(DeviceList_CloseListFile)
EXPORT(DeviceList_GetCheckedDeviceStatusByIndex)
EXPORT(DeviceList_GetCheckedDeviceStatusALL)
EXPORT(DeviceList_GetTimeOfListFile)
EXPORT(DeviceList_GetNumOfCheckedDevices)
EXPORT(DeviceList_GetDeviceStatus)
EXPORT(DeviceList_GetDeviceStatus2)
#ifndef LEAVE_OUT_NO_LOG_CHECK
EXPORT(DeviceList_GetDeviceStatus2NoLogCheck)
#endif
EXPORT(DeviceList_GetDataByOidInStatus)
EXPORT(DeviceList_GetUncofigredDevices)
#ifndef LEAVE_OUT_SET_PARAMETER
EXPORT(DeviceList_SetDeviceParameter)
#endif
EXPORT(DeviceList_GetDeviceInfo)
EXPORT(DeviceList_GetOidListForDeviceInfo)
EXPORT(DeviceList_IsUTF8Convert)
