// Exports on the list of log devices: the checks the device list store makes, the changes it
// reports, deleting and clearing, and the refresh time and count the console shows.
#include <cstring>
#include <new>

#include "export_frame.h"
#include "text_fields.h"
#include "trace.h"

using jobledger::LoadSteps;
using jobledger::LogDeviceManager;
using jobledger::RunWithManager;

namespace {

// Passing a null pointer to a %s format is undefined, so the trace shows an empty text instead.
const char* Shown(const char* text) { return text != nullptr ? text : ""; }

// Nothing checks the handle's type: it must be a pointer that LogCheck_CreateObject stored and
// that has not been released.
LogDeviceManager* AsManager(LogCheckHandle handle) {
  return static_cast<LogDeviceManager*>(handle);
}

// Makes all deletions on one loaded manager and saves once at the end, so one identifier that
// cannot be deleted does not hold back the others.
int32_t DeleteIdentifiers(const std::vector<std::string>& ids) {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevices, -1, [&](LogDeviceManager& m) {
    for (const std::string& id : ids) m.DeleteLogDevice(id);  // single results do not count
    return m.SaveListAndSettings();
  });
}

}  // namespace

LEDGER_EXPORT int32_t Change_LogDevice(const char* target_mac, const char* new_device_id,
                                       const char* node_name, const char* model_name,
                                       const char* location, const char* contact,
                                       const char* serial, const char* ip_text,
                                       const char* unused) {
  (void)unused;
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevices, -1, [&](LogDeviceManager& m) {
    LEDGER_TRACE_ERROR(
        "Change_LogDevice() called. target_mac[%s], newdeviceid[%s], name[%s], serial[%s], "
        "ip[%s] \n\n",
        Shown(target_mac), Shown(new_device_id), Shown(node_name), Shown(serial), Shown(ip_text));
    // Returning here skips the save, so a failed change is not written.
    if (m.ChangeLogDevice(target_mac, new_device_id, node_name, model_name, location, contact,
                          serial, ip_text) != 0)
      return -1;
    return m.SaveListAndSettings();
  });
}

LEDGER_EXPORT char CheckOldLogDataExist() {
  // The failure value is 0, so a manager that cannot be opened or loaded reads as having no old
  // log data.
  return RunWithManager<char>(LoadSteps::kListSettingsDevices, 0, [](LogDeviceManager& m) {
    return static_cast<char>(m.HasOldLogData());
  });
}

// Looks in the list that Check_GetLogDeviceAll loaded into this manager; changes stored since then
// are not loaded again here.
LEDGER_EXPORT int32_t Check_DeviceIsInLogList(const char* device_id, LogCheckHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (handle == nullptr) return -1;
    return AsManager(handle)->IsInLogDeviceGroups(device_id);
  });
}

LEDGER_EXPORT int32_t Check_GetLogDeviceAll(LogCheckHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (handle == nullptr) return -1;
    LogDeviceManager* manager = AsManager(handle);
    if (manager->LoadDeviceList() != 0) return -1;
    // Has to follow the load, since it works on the list just read. Only the handle path does
    // this; Check_LogDevice asks a single question and goes without.
    manager->IndexListForLookups();
    return 0;
  });
}

// Loads the list alone, as the lookup needs neither settings nor devices.
LEDGER_EXPORT int32_t Check_LogDevice(const char* device_id) {
  return RunWithManager<int32_t>(LoadSteps::kList, -1, [&](LogDeviceManager& m) {
    return m.IsInLogDeviceGroups(device_id);
  });
}

// Loads first and saves afterwards, unlike Delete_AllLogDevice, which runs on a manager with
// nothing loaded.
LEDGER_EXPORT int32_t Clear_AllLogDevice() {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevices, -1, [](LogDeviceManager& m) {
    LEDGER_TRACE_PROGRESS("Clear_AllLogDevice() called.\n");
    m.ClearAllLogDevice();
    return m.SaveListAndSettings();
  });
}

// The -1 of a failed open is dropped because the export has no result.
LEDGER_EXPORT void DeleteOldTallyFile() {
  RunWithManager<int32_t>(LoadSteps::kNone, -1, [](LogDeviceManager& m) {
    m.DeleteOldTallyFiles();
    return 0;
  });
}

// No save follows here; the result of DeleteAllLogDevice is passed on as it is.
LEDGER_EXPORT int32_t Delete_AllLogDevice() {
  return RunWithManager<int32_t>(LoadSteps::kNone, -1,
                                 [](LogDeviceManager& m) { return m.DeleteAllLogDevice(); });
}

LEDGER_EXPORT int32_t Delete_LogDevice(LogDeviceIdList* ids) {
  // This outer guard covers the copying of the identifiers, which can throw before RunWithManager
  // sets up its own guard.
  return common::GuardExport<int32_t>(
      -1, [&] { return DeleteIdentifiers(jobledger::IdentifiersOf(ids)); });
}

// A count of zero or less yields an empty list and still loads and saves; only an excessive count
// or missing entries is refused.
LEDGER_EXPORT int32_t Delete_LogDevice_C(int32_t count, const LogDeviceEntry* entries) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    std::vector<std::string> ids;
    if (!jobledger::IdentifiersOfEntries(count, entries, &ids)) return -1;
    return DeleteIdentifiers(ids);
  });
}

LEDGER_EXPORT bool LogCheck_CreateObject(LogCheckHandle* out) {
  return common::GuardExport<bool>(false, [&] {
    if (out == nullptr) return false;
    *out = nullptr;
    // With nothrow, lack of memory for the object gives a null pointer and so false.
    LogDeviceManager* manager = new (std::nothrow) LogDeviceManager();
    *out = manager;
    // The manager was stored in out before it is opened, so after a failed open the caller still
    // owns it and must release it.
    return manager != nullptr && manager->Open() == 0;
  });
}

// Ends the ownership that LogCheck_CreateObject gave the caller. Deleting a null handle does
// nothing.
LEDGER_EXPORT void LogCheck_ReleaseObject(LogCheckHandle handle) {
  common::GuardExportVoid([&] { delete AsManager(handle); });
}

// The count itself is the result, so 0 is an empty list and -1 a failure.
LEDGER_EXPORT int32_t Get_PrintLogNumber() {
  return RunWithManager<int32_t>(LoadSteps::kListSettings, -1,
                                 [](LogDeviceManager& m) { return m.GetLogDeviceCount(); });
}

LEDGER_EXPORT int32_t Get_PrintLogDate(char* buffer, int32_t size) {
  if (buffer == nullptr) return 0;
  return RunWithManager<int32_t>(LoadSteps::kListSettings, -1, [&](LogDeviceManager& m) {
    const int64_t time = m.list().lastRefreshTime;
    const std::string text = time == 0 ? "--:--:--" : jobledger::TimeText(time);
    if (size > 0) {
      // One byte is kept for the terminating zero: with size 4, "--:--:--" becomes "--:". A size
      // of zero or less writes nothing and still returns 0.
      const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
    }
    return 0;
  });
}
