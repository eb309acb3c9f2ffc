// LogDeviceManager: the print log manager's data for the length of one exported call: the list
// of log devices in five groups, the settings, the log item definitions, the log device
// objects with their files, and the paths of every file and folder the library uses.
//
// Every export builds one, opens it, loads what its operation needs, runs the operation, saves
// and destroys it. A save writes only what this call changed: the list file gets this call's
// own list changes replayed on the list as the file holds it at that moment, the settings
// file only the keys this call set. So a long call never undoes what other calls saved
// meanwhile.
//
// Locks (never two held at once): "LogListFileAccess_Mutex_Object" for "foldlist.dat",
// "LogSettingFileAccess_Mutex_Object" for "LogSetting.ini", "LogItemFileAccess_Mutex_Object"
// for the item tables; readers wait for a writing owner and keep a handle while they read, a
// writer waits until no handle is open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "log_device.h"
#include "log_device_list.h"
#include "log_items.h"
#include "log_settings.h"
#include "log_tables.h"

namespace jobledger {

struct MailFunctions;

// The log devices by identifier, so that visiting the devices of a list of identifiers costs
// the same for each however many devices there are. Valid while the devices and their
// identifiers stay as they are (for the length of one report).
class LogDeviceIndex {
 public:
  explicit LogDeviceIndex(const std::vector<std::unique_ptr<LogDevice>>& devices);
  // Visits each device of each identifier from first to last, in list order (an identifier
  // listed twice, twice; devices of the same identifier in their order); stops when visit
  // returns false, and returns false then.
  template <class Ids, class Visit>
  bool VisitListed(Ids first, Ids last, const Visit& visit) const {
    for (; first != last; ++first) {
      const auto found = first_.find(std::string_view(*first));
      if (found == first_.end()) continue;
      for (size_t i = found->second; i != kNone; i = next_[i])
        if (!visit(devices_[i].get())) return false;
    }
    return true;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  const std::vector<std::unique_ptr<LogDevice>>& devices_;
  std::unordered_map<std::string_view, size_t> first_;
  std::vector<size_t> next_;  // the next device of the same identifier
};

inline constexpr char kListLock[] = "LogListFileAccess_Mutex_Object";
inline constexpr char kSettingsLock[] = "LogSettingFileAccess_Mutex_Object";
inline constexpr char kItemLock[] = "LogItemFileAccess_Mutex_Object";

// The report files that SetReportPath and GetWritableReportPath name by kind.
enum ReportKind { kSelectedDevicesLog = 0, kNetworkLog = 1, kTallyLog = 2 };

// The load steps of the exports.
enum class LoadSteps {
  kNone,
  kList,                     // L
  kListSettings,             // LS
  kListSettingsDevices,      // LSD
  kListSettingsDevicesItems, // LSDI
  kListSettingsItems,        // LSI
};

struct LogPaths {
  std::string userFolder;          // with a trailing '/'
  std::string deviceListReport;    // user/list.csv
  std::string selectedDevicesLog;  // user/deviceslog.csv
  std::string tallyFolder;         // user/tally/
  std::string tallyLog;            // tally/tallywaylog.csv
  std::string tallyData;           // tally/printer.dat
  std::string devlogFolder;        // user/devlog, without a trailing '/'
  std::string settingsFile;        // devlog/LogSetting.ini
  std::string listFile;            // devlog/foldlist.dat
  std::string networkLog;          // devlog/printlog.csv
  std::string logItems;            // <installation>/logitem.csv
  std::string userLogItems;        // <installation>/logitem_user.csv
  std::string xmlTemplate;         // <installation>/xmltemp.dat
};

class LogDeviceManager {
 public:
  // Defaults, an empty list, the paths; makes the folders "tally" and "devlog".
  LogDeviceManager();
  // Destroys the log devices (each writes its status log unless saved); writes no list or
  // settings.
  ~LogDeviceManager();
  LogDeviceManager(const LogDeviceManager&) = delete;
  LogDeviceManager& operator=(const LogDeviceManager&) = delete;

  // Binds the SNMP manager and cipherkit (once per process). 0 or -1.
  int Open();

  // ---- Loading (0 or -1) ----
  int LoadFor(LoadSteps steps);
  int LoadDeviceList();
  int LoadLogSettings();
  int LoadLogItems();
  // The list, the settings, the log devices and, with items 1, the log item tables.
  int Load(int with_items);
  int LoadListAndSettings();
  int LoadListSettingsAndItems();
  void BuildLogDevices();

  // ---- Saving (0 or -1) ----
  int SaveDeviceList();
  int SaveLogSettings();
  int SaveListAndSettings();
  // Empty groups with their default folder names, time 0, no log devices; saved at once.
  int ResetAndSaveDeviceList();

  // ---- Operations on the list ----
  int IsInLogDeviceGroups(const char* device_id) const;
  // Makes IsInLogDeviceGroups a hash lookup until the list changes, for a caller that asks
  // about many devices (a LogCheck object), so that a check costs the same however long the
  // list of log devices is.
  void IndexListForLookups();
  int ChangeLogDevice(const char* mac, const char* new_id, const char* name, const char* model,
                      const char* location, const char* contact, const char* serial,
                      const char* ip);
  int DeleteLogDevice(const std::string& device_id);
  int ClearAllLogDevice();
  int DeleteAllLogDevice();
  int HasOldLogData() const;
  void DeleteOldTallyFiles() const;
  int GetLogDeviceCount() const;
  void ClearTakenMarks();
  // Stamps the refresh time (a change this call saves).
  void SetLastRefreshTime(int64_t seconds_since_1970);

  // ---- Runs over many devices (log_runs.cpp) ----
  // Collects every log device with up to 20 workers, reporting in the progress block, and
  // stamps the refresh time. 0, or -1 when no progress block exists, another run holds the
  // run lock, the block refuses the first write, or the run was cancelled in its device
  // phase (nothing to save then).
  int RefreshAllLogDevice();
  // The tally server's collection and the local-device reports.
  void RefreshLocalLogDevice();
  // Adds the identifiers as log devices, each with a first collection; empties every text of
  // the caller's list. 0, or -1 when the run could not start (no block, another run).
  int AddLogDevice(const std::vector<char*>& ids);
  // 0 when the tally server ran, -1 when its column file is missing.
  int RunTallyServerCollection();

  // ---- Report files ----
  void SetReportPath(const char* path, int kind);
  int GetWritableReportPath(int kind, std::string* out) const;
  int DownloadOldVersionLog(const std::string& path) const;
  int BuildNetworkLogTable(const std::vector<std::string>& device_ids, int form,
                           LogTable* table) const;
  // Appends the rows of the listed devices (a device without MIB log header gives none).
  // False when a device's columns could not be read.
  bool AppendNetworkRows(const LogDeviceIndex& index,
                         std::vector<std::string>::const_iterator first,
                         std::vector<std::string>::const_iterator last, int form,
                         LogTable* table) const;
  // The listed devices as their files hold them, for the history layout (a device without
  // MIB log header is left out). False when a device's columns could not be read.
  bool ReadStoredDeviceLogs(const std::vector<std::string>& device_ids,
                            const std::function<void(const StoredDeviceLog&)>& on_device) const;
  int BuildLocalLogTable(LogTable* table) const;
  // The column names of "printer.dat"'s header, then each data line (SplitLocalRow gives
  // its fields). False when the file cannot be read or has no header.
  bool ReadLocalRows(std::vector<std::string>* names,
                     const std::function<void(std::string_view)>& on_row) const;
  bool HasTallyDataFile() const;
  // The identifiers of the log devices in list order.
  std::vector<std::string> LogDeviceIds() const;

  // ---- Reports (log_reports.cpp); each 0 or -1 ----
  // The CSV reports a refresh mails, in order: network log (in parts of MailMaxRecords
  // devices), local log, device list; each when switched on and the mail texts are set.
  void SendCsvReports();
  int SendNetworkLogCsvReport();
  // The parts of the network report through the given mail functions.
  int MailNetworkLogCsvParts(const MailFunctions& mail);
  int SendLocalLogCsvReport();
  int SendDeviceListCsvReport();
  // The device list report through the given mail functions.
  int MailDeviceListCsv(const MailFunctions& mail);
  // The XML reports: network log, then local log.
  void MailAllXmlReports();
  int MailNetworkXmlReport();
  int MailLocalXmlReport();
  // The network log (all) or the selected-device log (the given identifiers, or every log
  // device when none are given); both files are deleted first.
  int WriteDeviceLogFile(const std::vector<std::string>* ids, bool all);
  int RewriteTallyLog();
  // The form of the log files: LogOutputStyle and LogOutputColumn without the Reflect flags.
  int GetFileReportForm() const;

  // ---- Settings ----
  const LogSettings& settings() const { return settings_; }
  // Changes settings: the edit runs on the loaded values and the keys are written by the next
  // settings save.
  template <class Edit>
  void ChangeSettings(const SettingKeySet& keys, Edit&& edit) {
    edit(settings_);
    changed_keys_ |= keys;
  }
  int GetReportForm() const { return ReportForm(settings_); }

  const LogDeviceList& list() const { return list_; }
  const std::vector<std::unique_ptr<LogDevice>>& logDevices() const { return devices_; }
  const LogItemLists& logItems() const { return items_; }
  // Whether "logitem_user.csv" is in use: looked at once per manager, when first needed.
  bool usesUserLogItems() const;
  const LogPaths& paths() const { return paths_; }

 private:
  std::string GroupFolder(int group) const;
  struct AddRun;
  struct RefreshRun;
  void RefreshWorker(RefreshRun* run);
  void AddWorker(AddRun* run);
  // Builds, first collects and appends one new log device. 0 or -1.
  int AddOneLogDevice(const std::string& device_id, AddRun* run);
  void RunReportSteps(int device_count);
  // Before a run writes its logs (under the run lock): an installation without a stored log
  // format and without log data gets this library's format, since nothing of an older one
  // can be there. Log data without a stored format stays for the console to ask about.
  void RecordFormatOfFirstLogs() const;
  int SendXmlReport(const MailFunctions& mail, const LogTable& rows, const std::string& subject,
                    const std::string& attachment) const;
  void ClearDeviceList();
  void DestroyLogDevices();
  // At the end of a call: a device that another call removed from the list meanwhile (its
  // files deleted while this call still had it, as a refresh does) gets no file written
  // again, and what this call wrote of it is removed, so a later add of the same device
  // starts without an orphan.
  void DropDevicesListedNoMore();
  // Deletes the log files of a device (the status, MIB and job logs).
  static void RemoveDeviceFiles(const std::string& folder, const std::string& device_id);
  void RecordListChange(const ListChange& change);
  // The list as "foldlist.dat" holds it now (the caller holds the list lock).
  LogDeviceList ReadListForSave();
  LogDeviceList ListFromGroupFolders(bool make_missing_folders) const;
  int RebuildLogDeviceList();
  void MigrateOldLogDeviceList(const std::vector<std::string>& lines);
  int WriteListFile(const LogDeviceList& list) const;
  void DecryptMailCredentials();
  int WriteSettingsKeys(SettingKeySet keys) const;
  int CreateDefaultSettingsFile();

  LogDeviceList list_;
  LogSettings settings_;
  std::vector<std::unique_ptr<LogDevice>> devices_;
  LogItemLists items_;
  LogPaths paths_;
  mutable int uses_user_items_ = -1;  // -1 until looked at
  std::unordered_set<std::string> id_index_;
  bool index_valid_ = false;

  // What this call changed and its saves write.
  std::vector<ListChange> list_changes_;
  bool rewrite_whole_list_ = false;
  // The files of devices this call removed, deleted once the list without them is written
  // (a run of another call that ends later then finds them unlisted and writes nothing).
  struct RemovedDevice {
    std::string folder;
    std::string deviceId;
  };
  std::vector<RemovedDevice> removed_devices_;
  SettingKeySet changed_keys_;
  // Credentials the last load could not decipher (read as empty): a save never stores them
  // empty; they stay as stored until a caller gives them a new value.
  SettingKeySet undeciphered_keys_;
};

}  // namespace jobledger
