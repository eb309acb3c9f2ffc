// Exports whose operations come with the log collection (adding devices, refreshing their
// logs) and with the report writer (the network, selected-devices and tally log files). Until
// those are part of the library they answer -1 and touch no file.
#include "export_frame.h"

namespace {

constexpr int32_t kNotAvailable = -1;

}  // namespace

LEDGER_EXPORT int32_t Add_LogDevice(LogDeviceIdList* ids) {
  (void)ids;
  return kNotAvailable;
}

LEDGER_EXPORT int32_t Add_LogDevice_C(int32_t count, LogDeviceEntry* entries) {
  (void)count;
  (void)entries;
  return kNotAvailable;
}

LEDGER_EXPORT int32_t Refresh_AllLogDevice() { return kNotAvailable; }

LEDGER_EXPORT int32_t Refresh_AllLogDeviceP3() { return kNotAvailable; }

LEDGER_EXPORT int32_t Refresh_LocalLogDevice() { return kNotAvailable; }

LEDGER_EXPORT int32_t Download_Log(const char* path, LogDeviceIdList* ids, int32_t style) {
  (void)path;
  (void)ids;
  (void)style;
  return kNotAvailable;
}

LEDGER_EXPORT int32_t Download_Log_C(const char* path, int32_t count, LogDeviceEntry* entries,
                                     int32_t style) {
  (void)path;
  (void)count;
  (void)entries;
  (void)style;
  return kNotAvailable;
}

LEDGER_EXPORT int32_t Rewrite_NetworkLogfile(const char* path) {
  (void)path;
  return kNotAvailable;
}

LEDGER_EXPORT int32_t Rewrite_TallyLogfile(const char* path) {
  (void)path;
  return kNotAvailable;
}
