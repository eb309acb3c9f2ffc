/*
 * Reaches jobledger at run time through function pointers, with a fixed fallback for each one that
 * is null. LogCheckLink holds the pointers from Bind to Unbind, and LogDeviceSnapshot borrows them
 * to create, load, query and release one list object. The link must therefore outlive the snapshot
 * and stay bound as long as it exists. The two functions that report changes need no link: they
 * load the library for one call and free it again.
 */
#include "jobledger_link.h"

#include <cstdio>
#include <cstring>

// Each export is looked up on its own, so one may be null while others work; users test the
// pointer they need. Binding again without Unbind would overwrite the module handle.
void LogCheckLink::Bind() {
  module = Load_Library(kJobledgerLibrary);
  if (module == nullptr) return;
  checkLogDevice = Get_LibraryFunction<decltype(checkLogDevice)>(module, "Check_LogDevice");
  getLogDeviceAll = Get_LibraryFunction<decltype(getLogDeviceAll)>(module, "Check_GetLogDeviceAll");
  deviceIsInLogList =
      Get_LibraryFunction<decltype(deviceIsInLogList)>(module, "Check_DeviceIsInLogList");
  createObject = Get_LibraryFunction<decltype(createObject)>(module, "LogCheck_CreateObject");
  releaseObject = Get_LibraryFunction<decltype(releaseObject)>(module, "LogCheck_ReleaseObject");
}

// Resetting the whole object clears the pointers into the freed library, so later checks answer
// false and a second Unbind does nothing.
void LogCheckLink::Unbind() {
  if (module != nullptr) Free_Library(module);
  *this = LogCheckLink();
}

bool LogCheckLink::IsLogDevice(const char* key) const {
  return checkLogDevice != nullptr && key != nullptr && checkLogDevice(key) == 0;
}

void SetLogMark(DeviceRecord* record, bool is_log_device) {
  // Clears the whole field, so nothing of an earlier mark remains behind the digit.
  std::memset(record->logMark, 0, sizeof record->logMark);
  record->logMark[0] = is_log_device ? '2' : '0';
}

LogDeviceSnapshot::LogDeviceSnapshot(const LogCheckLink& link) : link_(link) {
  // On failure loaded_ stays false, and Contains then answers false for every device.
  if (link_.createObject == nullptr || !link_.createObject(&handle_)) return;
  loaded_ = link_.getLogDeviceAll != nullptr && link_.getLogDeviceAll(handle_) == 0;
}

LogDeviceSnapshot::~LogDeviceSnapshot() {
  // Goes by the handle, not by loaded_: an object that was created but could not be loaded must be
  // released too.
  if (link_.releaseObject != nullptr && handle_ != nullptr) link_.releaseObject(handle_);
}

bool LogDeviceSnapshot::Contains(const char* device_id) const {
  return loaded_ && link_.deviceIsInLogList != nullptr &&
         link_.deviceIsInLogList(device_id, handle_) == 0;
}

int NotifyLogDeviceChange(const DeviceRecord& record, const char* new_device_id,
                          const char* ip_text, const char* ipx_text) {
  using ChangeFn = int32_t (*)(const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*, const char*);
  LibraryModule module = nullptr;
  auto change = reinterpret_cast<ChangeFn>(
      Load_LibraryProc(kJobledgerLibrary, "Change_LogDevice", &module));
  int result = -1;
  if (change != nullptr) {
    // Twelve hex digits and the terminator: the bytes 00 1b 0a 02 03 04 give "001b0a020304".
    char mac[13];
    const uint8_t* m = record.macAddress;
    std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    // One byte longer than the field, so a serial number that fills it completely still ends in a
    // zero.
    char serial[sizeof record.serialNumber + 1] = {};
    std::memcpy(serial, record.serialNumber, sizeof record.serialNumber);
    result = change(mac, new_device_id, record.nodeName, record.modelName, record.itemText16,
                    record.itemText5004, serial, ip_text != nullptr ? ip_text : "",
                    ipx_text != nullptr ? ipx_text : "");
  }
  // Freed only after the call, since the function's code lives in this module.
  if (module != nullptr) Free_Library(module);
  return result;
}

int DeleteAllLogDevices() {
  LibraryModule module = nullptr;
  auto remove_all = reinterpret_cast<int32_t (*)()>(
      Load_LibraryProc(kJobledgerLibrary, "Delete_AllLogDevice", &module));
  int result = remove_all != nullptr ? remove_all() : -1;
  if (module != nullptr) Free_Library(module);
  return result;
}
