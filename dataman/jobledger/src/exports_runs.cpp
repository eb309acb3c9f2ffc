// Exports of the log runs (adding devices, refreshing their logs, with the reports they mail)
// and of the log files (the network, selected-devices and tally log files).
#include "export_frame.h"

using jobledger::LoadSteps;
using jobledger::LogDeviceManager;
using jobledger::RunWithManager;

LEDGER_EXPORT int32_t Add_LogDevice(LogDeviceIdList* ids) {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevices, -1, [&](LogDeviceManager& m) {
    // Copies the pointers, not the texts, so the caller's texts must stay valid until the run
    // ends. A null list becomes an empty one.
    const std::vector<char*> texts = ids != nullptr ? *ids : std::vector<char*>();
    // A run that could not start (no progress block, another run) saves nothing.
    if (m.AddLogDevice(texts) != 0) return -1;
    // Reached only after a run that succeeded; the export then reports how the saving went.
    return m.SaveListAndSettings();
  });
}

// Builds a pointer list into the caller's own array and hands it to Add_LogDevice, so both forms
// share one path. A negative count skips the loop and acts as an empty list.
LEDGER_EXPORT int32_t Add_LogDevice_C(int32_t count, LogDeviceEntry* entries) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    // Checked before the loop, which would otherwise write through a null pointer or run past the
    // permitted number of entries.
    if (count > LOG_DEVICE_ENTRY_MAX || (count > 0 && entries == nullptr)) return -1;
    LogDeviceIdList ids;
    for (int32_t i = 0; i < count; ++i) {
      // The list carries bare pointers without lengths, so each text must end inside its entry. A
      // text filling all 40 bytes loses its last character, in the caller's memory too.
      entries[i].deviceId[LOG_DEVICE_ENTRY_SIZE - 1] = '\0';  // each entry holds one text
      ids.push_back(entries[i].deviceId);
    }
    return Add_LogDevice(&ids);
  });
}

LEDGER_EXPORT int32_t Refresh_AllLogDevice() {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [](LogDeviceManager& m) {
                                   // A failed refresh returns before the save, so this export
                                   // writes neither list nor settings.
                                   if (m.RefreshAllLogDevice() != 0) return -1;
                                   return m.SaveListAndSettings();
                                 });
}

LEDGER_EXPORT int32_t Refresh_AllLogDeviceP3() { return Refresh_AllLogDevice(); }

// Takes the same load steps as the full refresh.
LEDGER_EXPORT int32_t Refresh_LocalLogDevice() {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [](LogDeviceManager& m) {
                                   // The outcome of the refresh is not looked at: the save follows
                                   // in every case, and its result is what the caller gets.
                                   m.RefreshLocalLogDevice();
                                   return m.SaveListAndSettings();
                                 });
}

namespace {

// Stores the style as LogOutputStyle (saved at once), then writes the selected-device log of
// the identifiers (every log device when there are none).
int32_t DownloadLog(const char* path, const std::vector<std::string>* ids, int32_t style) {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [&](LogDeviceManager& m) {
                                   // The key set names just the one setting that the lambda below
                                   // writes, outputStyle; the two belong together when either is
                                   // changed.
                                   const auto key =
                                       static_cast<int>(jobledger::SettingKey::kLogOutputStyle);
                                   m.ChangeSettings(jobledger::SettingKeySet().set(key),
                                                    [&](jobledger::LogSettings& s) {
                                                      s.outputStyle = style;
                                                    });
                                   // Saved before the file is written, so the new style stays
                                   // stored even when writing the log fails. The result of this
                                   // save does not affect the export's result.
                                   m.SaveLogSettings();
                                   // Without a path the manager keeps the one it has for this
                                   // report.
                                   if (path != nullptr && *path != '\0')
                                     m.SetReportPath(path, jobledger::kSelectedDevicesLog);
                                   return m.WriteDeviceLogFile(ids, false);
                                 });
}

// The kind picks both the path to replace and the writer to run, so a call sets no path but that
// of the report it rewrites.
int32_t RewriteLog(const char* path, int kind) {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [&](LogDeviceManager& m) {
                                   if (path != nullptr && *path != '\0') m.SetReportPath(path, kind);
                                   // Only the tally log has its own writer. The other caller
                                   // passes kNetworkLog, which goes to the device log writer with
                                   // no identifier list.
                                   return kind == jobledger::kTallyLog
                                              ? m.RewriteTallyLog()
                                              : m.WriteDeviceLogFile(nullptr, true);
                                 });
}

}  // namespace

// The guard starts here because the identifiers are copied before DownloadLog enters its own.
LEDGER_EXPORT int32_t Download_Log(const char* path, LogDeviceIdList* ids, int32_t style) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    const std::vector<std::string> listed = jobledger::IdentifiersOf(ids);
    // A null list and an empty one stay distinct: null is passed on as null, an empty list as a
    // pointer to an empty vector.
    return DownloadLog(path, ids != nullptr ? &listed : nullptr, style);
  });
}

LEDGER_EXPORT int32_t Download_Log_C(const char* path, int32_t count, LogDeviceEntry* entries,
                                     int32_t style) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    std::vector<std::string> listed;
    if (!jobledger::IdentifiersOfEntries(count, entries, &listed)) return -1;
    // The C form has no such distinction: a count of 0 or less becomes null, so an empty selection
    // cannot be expressed.
    return DownloadLog(path, count > 0 ? &listed : nullptr, style);
  });
}

// Unlike the download exports, leaves the stored output style alone.
LEDGER_EXPORT int32_t Rewrite_NetworkLogfile(const char* path) {
  return RewriteLog(path, jobledger::kNetworkLog);
}

// Same steps as for the network log up to the choice of writer; the result is that of
// RewriteTallyLog, or -1 when the manager cannot be opened or loaded.
LEDGER_EXPORT int32_t Rewrite_TallyLogfile(const char* path) {
  return RewriteLog(path, jobledger::kTallyLog);
}
