/*
 * Runs one status check from the parsed command line to the exit code. Prepare takes what the run
 * needs and may end it early with a code; Execute then opens the list, builds the poll items,
 * loads the records, lets worker threads poll them, and writes back and commits. Steps inside
 * Execute report failure by throwing RunFailure, which Run turns into the exit code after
 * ReleaseAll. Workers reach the shared state through run_, whose pointers lead to members of
 * StatusCheckRun, so these must stay in place until the threads are joined.
 */
#include "status_check_run.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <thread>

#include "common/locks.h"
#include "common/program_start.h"
#include "common/scoped_library.h"
#include "common/user_folder.h"
#include "device_list_file.h"
#include "exit_codes.h"
#include "kernel_names.h"
#include "list_buffer.h"
#include "notification_run.h"
#include "options.h"
#include "platform/process.h"
#include "poll_libraries.h"
#include "progress_report.h"
#include "run_context.h"
#include "rosterlib/rosterlib_api.h"
#include "snmp_binding/current_profile.h"
#include "snmp_binding/snmp_manager_binding.h"
#include "status_poll_worker.h"

namespace pollstat {
namespace {

constexpr char kDebugMarkerFile[] = "Red3_Debug.ini";
constexpr int kMaxWaitSeconds = 60;

// A failure inside the run (from opening the list to writing it back); the code says which.
struct RunFailure {
  ExitCode code;
};

int32_t Now32() { return static_cast<int32_t>(std::time(nullptr)); }

// True when the device list holds no device (none was ever added: no search has run yet).
// Asked only after a failure, to tell its cause: before the first search the installation
// has no settings either, so the SNMP set-up fails too.
bool DeviceListEmpty() {
  // Loads the library for itself, because Prepare asks this before libraries_ is bound. A missing
  // library or export, or a failed count, answers false, so the caller keeps the SNMP error code.
  ScopedLibrary roster("rosterlib.dll");
  auto count_devices = roster.Get<Get_NumOfDevices_fn>("Get_NumOfDevices");
  int32_t count = 0;
  return count_devices != nullptr && count_devices(&count) == 0 && count == 0;
}

bool FileExists(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

class StatusCheckRun {
 public:
  explicit StatusCheckRun(const PollstatOptions& options)
      : options_(options), names_(NamesFor(options.product)), progress_(names_, options.map) {
    // run_ has its own copy of the options, which Prepare must renew together with the kind when
    // it changes options_.
    run_.options = options;
    run_.kind = RunKindOf(options);
  }
  ~StatusCheckRun() { ReleaseAll(); }

  int Run();

 private:
  // The exit code when the run ends before polling; *go_on set when it is to poll.
  int Prepare(bool* go_on);
  int Execute();
  void OpenList();
  void BuildItems();
  void CountJobs();
  void LoadDevices();
  void ReadRunSettings();
  void RunWorkers();
  void FinishDevices();
  void RecordSuccess();
  void ReleaseAll();
  bool IsPrivate() const { return run_.kind == RunKind::kPrivate; }
  bool IsSingle() const { return !run_.IsListRun(); }

  PollstatOptions options_;
  // Must be declared before progress_, which is constructed from it.
  const KernelNames& names_;
  RunContext run_;
  SnmpManagerBinding binding_;
  PollLibraries libraries_;
  ProgressReporter progress_;
  PollSet master_set_;
  PollSet first_check_set_;
  ListBuffer list_buffer_;
  std::vector<std::string> list_lines_;
  std::vector<WorkerContext> workers_;
  LockHandle single_instance_lock_ = nullptr;
  LockHandle add_lock_ = nullptr;
  // True while a Close_ListFile call is owed; cleared once the list is closed, so that ReleaseAll
  // does not close it twice.
  bool list_opened_ = false;
  // Cleared by a failed worker, a failed write-back or a refused commit; the list is committed
  // only while this is true.
  bool run_ok_ = true;
  // Picks the exit code of a failed list run; it is set along with clearing run_ok_.
  bool write_failed_ = false;
};

int StatusCheckRun::Run() {
  bool go_on = false;
  int code = Prepare(&go_on);
  if (!go_on) return code;
  // Prepare stays outside the try because it reports its failures as codes and gives back what it
  // took before returning.
  try {
    return Execute();
  } catch (const RunFailure& failure) {
    ReleaseAll();
    return failure.code;
  } catch (const std::bad_alloc&) {
    ReleaseAll();
    return kExitInternalFailure;
  }
}

// Steps before any device work: list file, SNMP set-up, single-instance lock, progress,
// libraries. Each failure ends the program with its own code.
int StatusCheckRun::Prepare(bool* go_on) {
  *go_on = false;
  if (options_.private_run && !IsSingleDevice(options_)) return kExitPrivateWithoutDevice;
  // With automatic refresh off, the service run ends as a success without polling: go_on stays
  // false and the code is kExitDone.
  if (options_.service && options_.product && !IsAutoRefreshOn()) return kExitDone;
  if (options_.refresh_list || options_.add_list) {
    if (!ReadDeviceListFile(options_.list_file, &list_lines_)) return kExitListFileUnreadable;
    if (list_lines_.empty()) {
      // An empty list file drops both flags, and the kind is worked out again as if neither option
      // had been given. CountJobs later sees no lines and takes the whole device count.
      options_.refresh_list = options_.add_list = false;
      run_.options = options_;
      run_.kind = RunKindOf(options_);
    }
  }
  if (binding_.Load() != 0 || binding_.ReadCurrentProfile() != 0 || binding_.ReadProtocol() != 0) {
    binding_.Unload();
    return run_.IsListRun() && DeviceListEmpty() ? kExitListUnusable : kExitSnmpSetupFailed;
  }
  run_.protocol_v1v2c = binding_.CommunityEnabled() ? 1 : 0;
  run_.protocol_v3 = binding_.V3Enabled() ? 1 : 0;
  run_.protocol_mode = binding_.ProtocolMode();
  // Copies 120 bytes, the size of the destination, so the profile block must reach at least that
  // far beyond the offset.
  std::memcpy(run_.v3_profile, binding_.ProfileBlock() + kSnmpV3SettingsOffset, sizeof(run_.v3_profile));

  // A private run skips this lock, so it can work while another run holds it.
  if (!IsPrivate()) {
    bool existed = false;
    if (Create_GlobalMutex(&single_instance_lock_, names_.single_instance_lock, &existed) != 0) {
      binding_.Unload();
      return kExitInternalFailure;
    }
    if (existed) {
      binding_.Unload();
      return options_.level == PollLevel::kDeviceSettings ? kExitBusyDevset : kExitBusy;
    }
  }
  // The block must exist before the first report, since a report without one answers false and
  // would end the run.
  if (options_.map && !progress_.CreateBlock()) {
    ReleaseAll();
    return kExitDeviceNotDone;
  }
  if (!progress_.Report(true, 0, 0)) {
    ReleaseAll();
    // A false report means either a stop or a failed exchange. StopSeen still tells them apart
    // here, because ReleaseAll closes the block or file but keeps the flag.
    if (!progress_.StopSeen()) return kExitProgressUnavailable;
    return IsSingle() ? kExitDeviceNotDone : kExitStopped;
  }
  if (!libraries_.Bind(names_.notification_library)) {
    ReleaseAll();
    return kExitLibraryMissing;
  }
  run_.libraries = &libraries_;
  run_.binding = &binding_;
  run_.progress = &progress_;
  // From here on ReleaseAll has to undo the set-up; the code returned below is ignored by Run
  // because go_on is set.
  run_.update_mode = UpdateModeOf(options_.level);
  *go_on = true;
  return kExitDone;
}

int StatusCheckRun::Execute() {
  // The order matters: the list is open before its devices are counted, the count sizes the buffer
  // that LoadDevices fills, and both sets and settings are complete before the workers read them.
  OpenList();
  BuildItems();
  CountJobs();
  // The first report with the real total, replacing the 0/0 sent by Prepare. A stop asked for
  // meanwhile ends the run before any device is polled.
  if (!progress_.Report(false, 0, run_.job_count))
    throw RunFailure{IsSingle() ? kExitDeviceNotDone : kExitStopped};
  LoadDevices();
  ReadRunSettings();
  RunWorkers();
  FinishDevices();

  const bool stopped = run_.stop_requested.load();
  if (!IsPrivate()) {
    // 1 commits the working list and 0 closes it without a commit. The result counts only for a
    // commit; a refused one turns the run into a failure.
    int32_t committed = libraries_.roster.Close_ListFile(run_ok_ ? 1 : 0, plat::CurrentProcessId());
    list_opened_ = false;
    if (run_ok_ && committed != 0) {
      write_failed_ = true;
      run_ok_ = false;
    }
    Release_GlobalMutex(&add_lock_);
  }
  // Must come before ReleaseAll, whose own Finish call has no pause and would close the block at
  // once.
  progress_.Finish(true);
  // Needs libraries_.store, so it has to run before ReleaseAll frees the libraries.
  if (run_ok_ && !IsPrivate()) RecordSuccess();
  ReleaseAll();

  if (run_ok_) return kExitDone;
  // The order sets which cause wins: a single device gives kExitDeviceNotDone even when the commit
  // failed, and for a list run a write failure outranks a stop.
  if (IsSingle()) return kExitDeviceNotDone;
  if (write_failed_) return kExitWriteBackFailed;
  return stopped ? kExitStopped : kExitDeviceNotDone;
}

void StatusCheckRun::OpenList() {
  if (IsPrivate()) return;
  // Held from before the list is opened until after it is closed. A private run takes neither, as
  // it works on the configurator's record.
  add_lock_ = Acquire_GlobalLock(names_.add_lock);
  if (add_lock_ == nullptr) throw RunFailure{kExitInternalFailure};
  uint8_t opened = 0;
  // Success needs both a zero result and a non-zero opened flag. On failure list_opened_ stays
  // false, so ReleaseAll gives back the lock without closing a list.
  if (libraries_.roster.Open_ListFile(plat::CurrentProcessId(), &opened) != 0 || opened == 0)
    throw RunFailure{kExitListNotOpened};
  list_opened_ = true;
}

void StatusCheckRun::BuildItems() {
  if (!BuildPollSet(libraries_.catalog, RequestListOf(options_.level), &master_set_))
    throw RunFailure{kExitCatalogFailed};
  run_.master_set = &master_set_;
  // Single-device and private light runs get no second set, so first_check_set stays null for them
  // and has to be tested before use.
  if (options_.level == PollLevel::kLight && run_.IsListRun()) {
    if (!BuildPollSet(libraries_.catalog, RequestListOf(PollLevel::kFull), &first_check_set_))
      throw RunFailure{kExitCatalogFailed};
    run_.first_check_set = &first_check_set_;
  }
}

void StatusCheckRun::CountJobs() {
  if (IsSingle()) {
    run_.job_count = 1;
    run_.list_count = 1;
    return;
  }
  int32_t count = 0;
  if (libraries_.roster.Get_NumOfDevices(&count) != 0 || count <= 0)
    throw RunFailure{kExitListUnusable};
  run_.list_count = count;
  // With 50 devices in the list and 3 lines in the file, list_count is 50 and job_count is 3: the
  // whole list is loaded, but three jobs are handed out.
  run_.job_count = list_lines_.empty() ? count : static_cast<int32_t>(list_lines_.size());
}

void StatusCheckRun::LoadDevices() {
  if (IsPrivate()) {
    if (!ReadDevsetRecord(options_.devset_name, &run_.private_record))
      throw RunFailure{kExitDevsetBufferFailed};
    return;
  }
  // A single-device run loads no buffer, so run_.list_buffer stays null.
  if (IsSingle()) return;
  if (!list_buffer_.Load(run_.list_count)) throw RunFailure{kExitListUnusable};
  // Points into list_buffer_, so it must be set back to null wherever that buffer is closed.
  run_.list_buffer = list_buffer_.records();
  if (!list_lines_.empty() &&
      !MatchListedDevices(list_lines_, run_.list_buffer, run_.list_count, &run_.targets))
    throw RunFailure{kExitListUnusable};
}

void StatusCheckRun::ReadRunSettings() {
  Read_InstallDirCached();
  char marker[kInstallPathSize] = {};
  Get_InstallPath(kDebugMarkerFile, marker);
  run_.debug = options_.product && FileExists(marker);
  int32_t wait = 0;
  libraries_.store.Get_NetworkSettings(&wait);
  // Out-of-range waits fall back to 1 and are not clamped: 60 stays 60, while 0 and 61 both become
  // 1. The zero set above also covers a call that leaves wait untouched.
  run_.wait_seconds = (wait <= 0 || wait > kMaxWaitSeconds) ? 1 : wait;
  // The size passed is one less than each buffer, whose last byte starts as zero.
  if (!ReadCommunityNames(run_.write_community, run_.read_community, kCommunitySize))
    throw RunFailure{kExitSnmpSetupFailed};
}

void StatusCheckRun::RunWorkers() {
  const int threads = ThreadCountFor(run_.job_count);
  // One cleared flag per job, sized before any thread starts because the workers share it.
  run_.claimed.assign(static_cast<size_t>(run_.job_count), 0);
  // Sized once before the threads start: each thread keeps a reference to its element, which a
  // later resize could move.
  workers_.resize(static_cast<size_t>(threads));
  binding_.WinSNMPStartupMG();
  std::vector<std::thread> pool;
  pool.reserve(workers_.size());
  for (int t = 0; t < threads; ++t) {
    WorkerContext& w = workers_[t];
    w.run = &run_;
    w.thread_index = t;
    // A deep copy, so that each worker writes answers into its own buffers and needs no lock for
    // them.
    w.set = master_set_;
    pool.emplace_back([&w] { StatusPollWorker(&w); });
  }
  for (std::thread& thread : pool) thread.join();
  // Only after every thread is joined, since the workers poll between the startup and the cleanup
  // call.
  binding_.WinSNMPCleanupMG();
  // One failed worker fails the run. The flags are read without a lock, which the joins above make
  // possible.
  for (const WorkerContext& w : workers_) run_ok_ = run_ok_ && w.ok;
  workers_.clear();
}

// Removal of silent unidentified devices and the write-back of the buffer or the record.
void StatusCheckRun::FinishDevices() {
  if (IsPrivate()) {
    // The record goes back whatever the workers reported; run_ok_ still decides the exit code
    // afterwards.
    if (!WriteDevsetRecord(options_.devset_name, run_.private_record))
      throw RunFailure{kExitDevsetBufferFailed};
    return;
  }
  if (IsSingle()) return;
  // A stopped run still writes back what it refreshed; only the commit is skipped. The
  // answers go into the working list as it is now, so that devices other processes added
  // or removed during the run stay as they left them.
  bool written = WriteBackList(run_.list_buffer, run_.list_count, list_buffer_.found_as(),
                               run_.removal_list);
  // Closed only after the write-back, which reads both the records and found_as from this buffer.
  list_buffer_.Close();
  run_.list_buffer = nullptr;
  if (!written) {
    // No throw here: Execute goes on to close the list, without a commit because run_ok_ is false,
    // and then returns kExitWriteBackFailed.
    write_failed_ = true;
    run_ok_ = false;
  }
}

void StatusCheckRun::RecordSuccess() {
  // Taken once, so that both time stamps of a service run are equal.
  const int32_t now = Now32();
  if (options_.service && options_.product) libraries_.store.SetTimeLastUpdateDeviceAll(now);
  libraries_.store.Set_LastUpdateTime(now);
  // Single-device runs update the time above but start no notification run.
  if (options_.notify && !IsSingle()) StartNotificationRun();
}

// The failure path and the normal end: everything held is given back, in reverse order.
void StatusCheckRun::ReleaseAll() {
  // Runs more than once in a normal run, at the end of Execute and again from the destructor. Each
  // step therefore tests what it holds or calls something that must bear repetition, as Close,
  // Free and Unload do here.
  list_buffer_.Close();
  run_.list_buffer = nullptr;
  // Reached with the list still open only when Execute failed, hence the 0 for no commit. It must
  // precede Free, as the function belongs to a library released there.
  if (list_opened_ && libraries_.roster.Close_ListFile != nullptr)
    libraries_.roster.Close_ListFile(0, plat::CurrentProcessId());
  list_opened_ = false;
  if (add_lock_ != nullptr) Release_GlobalMutex(&add_lock_);
  progress_.Finish(false);
  libraries_.Free();
  binding_.Unload();
  // Given back last, so that another run cannot start while this one still holds the list, the
  // progress channel or the libraries.
  if (single_instance_lock_ != nullptr) Release_GlobalMutex(&single_instance_lock_);
}

}  // namespace

namespace {

// What failed, in the one line a failed run writes on standard error.
std::string FailureText(int code, const PollstatOptions& o) {
  // When both addresses are given, the IP text is the one named.
  const std::string device = o.single_ip ? "the device " + o.ip_text
                             : o.single_ipx ? "the device " + o.ipx_text
                                            : std::string("the device");
  switch (code) {
    case kExitDeviceNotDone:
      return o.single_ip || o.single_ipx || o.private_run
                 ? device + " did not answer, or its run was stopped"
                 : "-reflesh or -add without a file, or the progress block could not be made";
    case kExitBusyDevset:
      return "another status check holds the single-instance lock";
    case kExitLibraryMissing:
      return "a library (rosterlib, oidcatalog, prefstore, snmpbroker, the notification "
             "library) or one of its exports is missing";
    case kExitSnmpSetupFailed: {
      // An unreadable profiles file is named when there is one, as it is a more exact cause than
      // the general message below.
      const std::string profiles = snmpreq::UnreadableSnmpProfileFile();
      if (!profiles.empty()) return "the SNMP profiles file " + profiles + " cannot be read";
      return "the SNMP set-up failed (SNMP manager, SNMP settings or community names)";
    }
    case kExitProgressUnavailable:
      return "the status-file lock is busy, or pollstat.sta cannot be written";
    case kExitListFileUnreadable:
      return "the device list file " + o.list_file + " cannot be opened";
    case kExitPrivateWithoutDevice:
      return "-nouselist without -i or -ix";
    case kExitStopped:
      return "the run was stopped; nothing was committed";
    case kExitListNotOpened:
      return "the device list cannot be opened (another run has it open?)";
    case kExitCatalogFailed:
      return "a poll item cannot be resolved in the OID catalog";
    case kExitListUnusable:
      return o.list_file.empty()
                 ? "the device list is empty (search for devices first), or its record count "
                   "is wrong"
                 : "a line of the device list file " + o.list_file + " has no record in the list";
    case kExitWriteBackFailed:
      return "the refreshed list cannot be merged back or committed";
    case kExitDevsetBufferFailed:
      return "the configurator's record buffer cannot be read or written back";
    case kExitInternalFailure:
      return "out of memory or another failure of the system";
    case kExitUnusableCommandLine:
      return "unusable command line: -i, -ix or -nouselist without a usable value";
    default:
      return "the run failed (code " + std::to_string(code) + ")";
  }
}

// Returns the code unchanged, so callers can pass a result straight through; a successful run
// writes nothing here.
int Finished(int code, const PollstatOptions& options) {
  if (code != kExitDone) common::TellFailure("pollstat", FailureText(code, options));
  return code;
}

}  // namespace

int RunStatusCheck(const std::vector<std::string>& args) {
  ParseResult parsed = ParseCommandLine(args);
  // Checked before the version request, so a bad argument fails even when the version was asked
  // for too.
  if (parsed.bad_argument) return Finished(kExitDeviceNotDone, parsed.options);
  if (parsed.options.version) {
    std::printf("%s\n", kVersionText);
    return kExitDone;
  }
  // Unknown options are reported but do not end the run, unlike an unusable command line.
  for (const std::string& argument : parsed.unknown) {
    common::TellUnknownOption("pollstat", argument);
  }
  if (parsed.unusable) return Finished(kExitUnusableCommandLine, parsed.options);
  StatusCheckRun run(parsed.options);
  // Uses the options as parsed, not the run's copy, in which Prepare may have cleared the list
  // flags.
  return Finished(run.Run(), parsed.options);
}

}  // namespace pollstat
