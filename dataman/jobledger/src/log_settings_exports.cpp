// Constant getters and the log settings the settings store's option judge reads. The
// stand-in has no settings file: the switches read as off, the style as 0.
#include <cstdint>
#include <cstring>

#include "call_record.h"

// C linkage keeps the plain function name for lookup by name, and default visibility exports it
// even when the build hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// Returns 1 for success and 0 for failure, while the other getters here return 0 for success.
STUB_EXPORT int32_t Get_LogVersion(char* buffer, int32_t size) {
  RecordCall("Get_LogVersion", 0, nullptr);
  static const char kVersion[] = "1.04";
  // The size includes the terminating zero, so "1.04" needs 5 bytes and a size of 4 is refused.
  // The cast keeps the comparison signed, so a negative size is refused too.
  if (buffer == nullptr || size < static_cast<int32_t>(sizeof kVersion)) return 0;
  std::memcpy(buffer, kVersion, sizeof kVersion);
  return 1;
}

STUB_EXPORT int32_t Get_VersionInfo(double* version) {
  if (version != nullptr) *version = 1.63;
  return 0;
}

STUB_EXPORT int32_t Get_LogInputType(int32_t* value) {
  RecordCall("Get_LogInputType", 0, nullptr);
  if (value != nullptr) *value = 1;
  return 0;
}

STUB_EXPORT int32_t Get_OutputLogType(int32_t* value) {
  RecordCall("Get_OutputLogType", 0, nullptr);
  if (value != nullptr) *value = 2;
  return 0;
}

// A null pointer gives -1 here, whereas Get_OutputLogType accepts one and still returns 0.
STUB_EXPORT int32_t Get_OutputLogStyle(int32_t* value) {
  RecordCall("Get_OutputLogStyle", 0, nullptr);
  if (value == nullptr) return -1;
  *value = 0;
  return 0;
}

STUB_EXPORT int32_t Get_LogSendMailMode(char* value) {
  RecordCall("Get_LogSendMailMode", 0, nullptr);
  if (value != nullptr) *value = 1;
  return 0;
}

// Shared body of the three report switches; the name is passed in so that each call is recorded
// under its own export. Writes a single zero byte, not the character '0'.
static int32_t WriteSwitchOff(const char* export_name, char* value) {
  RecordCall(export_name, 0, nullptr);
  if (value == nullptr) return -1;
  *value = 0;
  return 0;
}

STUB_EXPORT int32_t Get_SendNetworkDevicesLogReport(char* value) {
  return WriteSwitchOff("Get_SendNetworkDevicesLogReport", value);
}

STUB_EXPORT int32_t Get_SendLocalDevicesLogReport(char* value) {
  return WriteSwitchOff("Get_SendLocalDevicesLogReport", value);
}

STUB_EXPORT int32_t Get_SendNetworkDevicesListReport(char* value) {
  return WriteSwitchOff("Get_SendNetworkDevicesListReport", value);
}
