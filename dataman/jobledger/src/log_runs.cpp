// The runs over many log devices: the refresh run, the add run and the local refresh run,
// with their worker threads and the tally server's collection.
//
// Locks: the run lock for the whole run; briefly and never two at once, the status lock (in
// WriteLogStatus) or one of the hand-out locks. The refresh workers take a device under
// "GETALLLOGCLASSMUTEX"; the add workers take an identifier, and append a new device, under
// "LOGLISTCHECKCLASSMUTEX" (also the duplicate check, so that an identifier given twice, or
// listed meanwhile, is added once).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <unordered_set>

#include "common/shared_names.h"
#include "jobledger/log_format_entry.h"
#include "library_bindings.h"
#include "log_device_manager.h"
#include "log_format_version.h"
#include "log_progress.h"
#include "platform/process.h"
#include "trace.h"

namespace jobledger {

namespace {

constexpr char kHandOutLock[] = "GETALLLOGCLASSMUTEX";
constexpr char kListCheckLock[] = "LOGLISTCHECKCLASSMUTEX";
constexpr int kMaxWorkers = 20;
constexpr auto kHandOutPause = std::chrono::milliseconds(10);
constexpr auto kEndPause = std::chrono::milliseconds(200);
constexpr size_t kMaxIdLength = 64;
constexpr char kTallyCommand[] = "tallyserver.exe -c -b3 -g";

std::atomic<int32_t> g_completed_devices{0};

// The socket and SNMPv3 start-up of the snmpbroker around a worker phase.
class SnmpWorkerPhase {
 public:
  SnmpWorkerPhase() {
    const OpenedLibraries& l = OpenLibraries();
    if (l.winsockStart) l.winsockStart();
    if (l.snmp && l.snmp->WinSNMPStartupMG) l.snmp->WinSNMPStartupMG();
  }
  ~SnmpWorkerPhase() {
    const OpenedLibraries& l = OpenLibraries();
    if (l.snmp && l.snmp->WinSNMPCleanupMG) l.snmp->WinSNMPCleanupMG();
    if (l.winsockClose) l.winsockClose();
  }
};

template <class Work>
void RunWorkers(int count, Work work) {
  std::vector<std::thread> workers;
  workers.reserve(count);
  for (int i = 0; i < count; ++i) workers.emplace_back(work);
  for (std::thread& t : workers) t.join();
}

bool IsSet(const std::string& text) { return !text.empty(); }

// The run lock and the caller's progress block for one run, given back at the end of the
// scope.
class RunScope {
 public:
  RunScope() = default;
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  ~RunScope() {
    if (opened_) CloseProgressBlock();
    Unlock(&run_lock_);
  }
  // Takes the run lock, opens the block and, for a run over devices, writes the first
  // status. false when one of them fails: another run is active, the caller made no block,
  // or the block refused the first write.
  bool Begin(const char* run, bool clear_phases, int32_t total) {
    run_lock_ = TryLock(names::kLogRunLock);
    if (run_lock_ == nullptr) {
      LEDGER_TRACE_ERROR("%s another log run is active.\n", run);
      return false;
    }
    opened_ = OpenProgressBlock(clear_phases);
    if (!opened_) {
      LEDGER_TRACE_ERROR("%s no progress block.\n", run);
      return false;
    }
    return total == 0 || WriteLogStatus(true, 0, total, 0, 0);
  }

 private:
  LockHandle run_lock_ = nullptr;
  bool opened_ = false;
};

}  // namespace

struct LogDeviceManager::RefreshRun {
  int32_t total = 0;
};

struct LogDeviceManager::AddRun {
  const std::vector<char*>* ids = nullptr;
  int32_t total = 0;
  // The identifiers of the log devices, and those a worker is adding: the duplicate check
  // is one lookup however long the list is.
  std::unordered_set<std::string> listed;
  std::unordered_set<std::string> inProgress;
};

// A console that finds no stored format takes every non-empty MIB log for an old one and
// deletes it; the scheduler's runs may collect the first logs before any console started.
void LogDeviceManager::RecordFormatOfFirstLogs() const {
  std::string stored;
  if (ReadStoredLogFormat(plat::Hive::LocalMachine, &stored) || HasOldLogData() != 0) return;
  if (!StoreLogFormat(kLogFormatVersion))
    LEDGER_TRACE_ERROR("RecordFormatOfFirstLogs() the log format cannot be stored.\n");
}

// ---- Refresh ----

int LogDeviceManager::RefreshAllLogDevice() {
  const int n = GetLogDeviceCount();
  RunScope scope;
  if (!scope.Begin("RefreshAllLogDevice()", true, n)) return -1;
  if (n > 0) {
    RecordFormatOfFirstLogs();
    ClearTakenMarks();
    RefreshRun run;
    run.total = n;
    {
      SnmpWorkerPhase phase;
      g_completed_devices = 0;
      RunWorkers(std::min(n, kMaxWorkers), [this, &run] { RefreshWorker(&run); });
    }
    if (!WriteLogStatus(false, n + 1, n, 0, 0)) {
      LEDGER_TRACE_ERROR("RefreshAllLogDevice() cancelled.\n");
      return -1;
    }
  }
  SetLastRefreshTime(static_cast<int64_t>(time(nullptr)));
  RunTallyServerCollection();
  RunReportSteps(n);
  std::this_thread::sleep_for(kEndPause);
  return 0;
}

void LogDeviceManager::RefreshWorker(RefreshRun* run) {
  const size_t count = devices_.size();
  LEDGER_TRACE_PROGRESS("RefreshWorker() started. total[%d]\n", run->total);
  for (size_t i = 0; i < count; ++i) {
    {
      WaitedLock hand_out(kHandOutLock);
      while (i < count && devices_[i]->taken()) ++i;
      if (i >= count) return;
      devices_[i]->SetTaken(true);
    }
    devices_[i]->Collect();  // a device that does not answer is recorded as such
    LEDGER_TRACE_PROGRESS("RefreshWorker() collected. deviceid[%s]\n",
                          devices_[i]->deviceId().c_str());
    const int32_t done = ++g_completed_devices;
    if (!WriteLogStatus(false, done, run->total, 0, 0)) return;
  }
}

void LogDeviceManager::RunReportSteps(int n) {
  const LogSettings& s = settings_;
  const bool mail = IsSet(s.fromAddress) && IsSet(s.smtpServer);
  const bool csv = mail && IsSet(s.mailAddressInCsv) &&
                   (s.sendNetworkLogCsv || s.sendLocalLogCsv || s.sendNetworkListCsv);
  const bool xml = mail && IsSet(s.mailAddressInXml) && (s.sendNetworkLogXml || s.sendLocalLogXml);
  const int32_t total = n > 0 ? n : 1;
  const int32_t done = total + 1;
  int32_t csv_phase = 0;
  int32_t xml_phase = 0;
  // A cancel after the device phase does not stop the reports.
  if (csv) {
    WriteLogStatus(false, done, total, 1, 0);
    SendCsvReports();
    csv_phase = 2;
  }
  if (xml) {
    WriteLogStatus(false, done, total, csv_phase, 1);
    MailAllXmlReports();
    xml_phase = 2;
  }
  if (csv || xml) WriteLogStatus(false, done, total, csv_phase, xml_phase);
}

// ---- Add ----

int LogDeviceManager::AddLogDevice(const std::vector<char*>& ids) {
  const int n = static_cast<int>(ids.size());
  if (n == 0) return 0;
  RunScope scope;
  if (!scope.Begin("AddLogDevice()", false, n)) return -1;
  RecordFormatOfFirstLogs();
  AddRun run;
  run.ids = &ids;
  run.total = n;
  for (const auto& device : devices_) run.listed.insert(device->deviceId());
  {
    SnmpWorkerPhase phase;
    g_completed_devices = 0;
    RunWorkers(std::min(n, kMaxWorkers), [this, &run] { AddWorker(&run); });
    WriteLogStatus(false, n + 1, n, 0, 0);
  }
  std::this_thread::sleep_for(kEndPause);
  return 0;
}

void LogDeviceManager::AddWorker(AddRun* run) {
  const std::vector<char*>& ids = *run->ids;
  const size_t n = ids.size();
  LEDGER_TRACE_PROGRESS("AddWorker() started. total[%d]\n", run->total);
  for (size_t i = 0; i < n; ++i) {
    std::string id;
    bool listed = false;
    {
      WaitedLock hand_out(kListCheckLock);
      while (i < n && (ids[i] == nullptr || ids[i][0] == '\0')) ++i;
      if (i >= n) return;
      id.assign(ids[i], strnlen(ids[i], kMaxIdLength));
      ids[i][0] = '\0';
      listed = run->listed.count(id) != 0 || run->inProgress.count(id) != 0;
      if (!listed) run->inProgress.insert(id);
    }
    if (!WriteLogStatus(false, g_completed_devices.load(), run->total, 0, 0)) {
      if (!listed) {
        WaitedLock hand_out(kListCheckLock);
        run->inProgress.erase(id);
      }
      return;
    }
    if (!listed && AddOneLogDevice(id, run) != 0) {
      WaitedLock hand_out(kListCheckLock);
      run->inProgress.erase(id);
    }
    ++g_completed_devices;
  }
}

int LogDeviceManager::AddOneLogDevice(const std::string& device_id, AddRun* run) {
  auto device = std::make_unique<LogDevice>();
  if (LogDevice::BindLibraries() != 0) return -1;
  device->SetFolder(GroupFolder(0));
  device->SetHistoryLimit(settings_.logHistoryMax);
  device->SetExtendedItems(usesUserLogItems());
  if (device->Init(device_id, 1) != 0) {
    device->SetSaved();
    return -1;
  }
  if (device->Collect() != 0) {
    device->SetSaved();  // not added: no status log is left behind
    return -1;
  }
  WaitedLock hand_out(kListCheckLock);
  devices_.push_back(std::move(device));
  ListChange change;
  change.kind = ListChange::Kind::kAdd;
  change.deviceId = device_id;
  change.group = 0;
  change.state = 1;
  RecordListChange(change);
  run->listed.insert(device_id);
  run->inProgress.erase(device_id);
  return 0;
}

// ---- Local refresh and the tally server ----

void LogDeviceManager::RefreshLocalLogDevice() {
  if (RunTallyServerCollection() != 0) return;
  const LogSettings& s = settings_;
  const bool mail = IsSet(s.fromAddress) && IsSet(s.smtpServer);
  if (mail && s.sendLocalLogCsv != 0 && IsSet(s.mailAddressInCsv)) SendLocalLogCsvReport();
  if (mail && s.sendLocalLogXml != 0 && IsSet(s.mailAddressInXml)) MailLocalXmlReport();
}

int LogDeviceManager::RunTallyServerCollection() {
  if (!HasTallyDataFile()) return -1;
  const std::string command = std::string(kTallyCommand) + "c";
  plat::ProcessHandle process;
  if (plat::StartCommandLine(command, &process, true) != 0) {
    LEDGER_TRACE_ERROR("RunTallyServerCollection() the tally server cannot be started.\n");
    return 0;
  }
  int exit_code = 0;
  plat::WaitProcess(&process, -1, &exit_code);
  struct stat st;
  if (stat(paths_.tallyData.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
    unlink(paths_.tallyData.c_str());
  return 0;
}

}  // namespace jobledger
