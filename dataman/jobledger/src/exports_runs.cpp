// Exports of the log runs (adding devices, refreshing their logs) and of the report writer
// (the network, selected-devices and tally log files). Until the report writer is part of the
// library its exports answer -1 and touch no file.
#include "export_frame.h"

using jobledger::LoadSteps;
using jobledger::LogDeviceManager;
using jobledger::RunWithManager;

namespace {

constexpr int32_t kNotAvailable = -1;

}  // namespace

LEDGER_EXPORT int32_t Add_LogDevice(LogDeviceIdList* ids) {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevices, -1, [&](LogDeviceManager& m) {
    const std::vector<char*> texts = ids != nullptr ? *ids : std::vector<char*>();
    // A run that could not start (no progress block, another run) saves nothing.
    if (m.AddLogDevice(texts) != 0) return -1;
    return m.SaveListAndSettings();
  });
}

LEDGER_EXPORT int32_t Add_LogDevice_C(int32_t count, LogDeviceEntry* entries) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (count > LOG_DEVICE_ENTRY_MAX || (count > 0 && entries == nullptr)) return -1;
    LogDeviceIdList ids;
    for (int32_t i = 0; i < count; ++i) {
      entries[i].deviceId[LOG_DEVICE_ENTRY_SIZE - 1] = '\0';  // each entry holds one text
      ids.push_back(entries[i].deviceId);
    }
    return Add_LogDevice(&ids);
  });
}

LEDGER_EXPORT int32_t Refresh_AllLogDevice() {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [](LogDeviceManager& m) {
                                   if (m.RefreshAllLogDevice() != 0) return -1;
                                   return m.SaveListAndSettings();
                                 });
}

LEDGER_EXPORT int32_t Refresh_AllLogDeviceP3() { return Refresh_AllLogDevice(); }

LEDGER_EXPORT int32_t Refresh_LocalLogDevice() {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [](LogDeviceManager& m) {
                                   m.RefreshLocalLogDevice();
                                   return m.SaveListAndSettings();
                                 });
}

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
