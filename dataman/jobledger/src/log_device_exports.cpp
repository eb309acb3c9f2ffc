// The log-device list: the stand-in keeps no list of its own.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "call_record.h"

namespace {

// The log-check object only remembers whether it was loaded.
struct LogCheckObject {
  // Set by Check_GetLogDeviceAll and not cleared again while the object lives.
  bool loaded = false;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t Change_LogDevice(
    const char* target_mac, const char* new_device_id, const char* node_name,
    const char* model_name, const char* location, const char* contact, const char* serial,
    const char* ip_text, const char* ipx_text) {
  // Kept in parameter order; the count given to RecordCall must match the number of entries.
  const char* args[] = {target_mac, new_device_id, node_name, model_name, location,
                        contact,    serial,        ip_text,   ipx_text};
  RecordCall("Change_LogDevice", 9, args);
  return 0;
}

__attribute__((visibility("default"))) int32_t Check_LogDevice(const char* device_id) {
  const char* args[] = {device_id};
  RecordCall("Check_LogDevice", 1, args);
  // Needs no log-check object, unlike Check_DeviceIsInLogList, but both take their answer from the
  // same lookup.
  return IsListedLogDevice(device_id) ? 0 : -1;
}

__attribute__((visibility("default"))) bool LogCheck_CreateObject(void** out) {
  RecordCall("LogCheck_CreateObject", 0, nullptr);
  // The caller owns the object until LogCheck_ReleaseObject. A failed allocation gives null and
  // false, so no exception leaves this C function.
  if (out == nullptr) return false;
  *out = new (std::nothrow) LogCheckObject();
  return *out != nullptr;
}

__attribute__((visibility("default"))) int32_t Check_GetLogDeviceAll(void* handle) {
  RecordCall("Check_GetLogDeviceAll", 0, nullptr);
  if (handle == nullptr) return -1;
  static_cast<LogCheckObject*>(handle)->loaded = true;
  return 0;
}

__attribute__((visibility("default"))) int32_t Check_DeviceIsInLogList(const char* device_id,
                                                                       void* handle) {
  const char* args[] = {device_id};
  RecordCall("Check_DeviceIsInLogList", 1, args);
  // The order is create, load, then ask. A null or unloaded handle gives the same -1 as a device
  // that is not listed.
  if (handle == nullptr || !static_cast<LogCheckObject*>(handle)->loaded) return -1;
  return IsListedLogDevice(device_id) ? 0 : -1;
}

__attribute__((visibility("default"))) void LogCheck_ReleaseObject(void* handle) {
  RecordCall("LogCheck_ReleaseObject", 0, nullptr);
  // Deleting null does nothing, so the handle of a failed creation may be released too.
  delete static_cast<LogCheckObject*>(handle);
}

__attribute__((visibility("default"))) int32_t Delete_AllLogDevice() {
  RecordCall("Delete_AllLogDevice", 0, nullptr);
  return 0;
}

__attribute__((visibility("default"))) int32_t Clear_AllLogDevice() {
  RecordCall("Clear_AllLogDevice", 0, nullptr);
  return 0;
}

__attribute__((visibility("default"))) int32_t Delete_LogDevice_C(int32_t count,
                                                                  const char* slots) {
  // Has to outlive the RecordCall below, because args points into its characters. Only the count
  // is recorded; slots is not read.
  std::string number = std::to_string(count);
  const char* args[] = {number.c_str()};
  RecordCall("Delete_LogDevice_C", 1, args);
  (void)slots;
  return 0;
}

}  // extern "C"
