// Names of the locks, shared blocks and files that two or more programs of the installation
// share. Producer and consumer both take the name from here, never as a literal of their
// own, so that the two sides can never drift apart. A name used by one program only stays
// with that program.
//
// Lock names are given without "Global\": the lock layer (common/locks.h) puts it in front,
// once; a name that already carries it is taken as it stands.
//
// Programs that run in both editions (the product with "-pro", the web edition without)
// take the names that differ between them from EditionNamesFor().
#pragma once

namespace names {

// The device list files, for every process that reads or writes them.
inline constexpr char kListFileLock[] = "Web_Pel_Orin_ListFileAccess_Mutex_Object";
// Held while devices are added to the list (relaysend, discover); pollstat waits for it.
inline constexpr char kAddDeviceRecordLock[] = "PLN-Add-DeviceRecord";
// The same lock of the web edition's device adding.
inline constexpr char kWebAddDeviceRecordLock[] = "OVP-Add-DeviceRecord";
// The working device list that rosterlib keeps and pollstat copies and replaces.
inline constexpr char kWorkingListFile[] = "tmp.dat";

// pollstat's whole-list run lock and its 12-byte progress block (stop byte, done, total).
inline constexpr char kStatusCheckRunLock[] = "Web_Pel_Orin_pollstat_Mutex_Object_Pro";
inline constexpr char kStatusCheckProgressBlock[] = "Qm_Status_Check_Progress_Info_Pro";
// A status check without "-map" reports in this file of the user folder, under the
// edition's status-file lock; opsbridge's run monitor reads it and asks for the stop there.
inline constexpr char kStatusCheckProgressFile[] = "pollstat.sta";

// The discovery program's progress block (cancel byte, done, total, devices found) and the
// lock its readers and writers take.
inline constexpr char kDiscoverProgressBlock[] = "Qm_Discover_Progress_Info_Pro";
inline constexpr char kDiscoverProgressLock[] = "PLN-Accessing-Shared_Memory";
// The web edition's discovery progress block and its lock.
inline constexpr char kWebDiscoverProgressBlock[] = "Qm_Discover_Progress_Info";
inline constexpr char kWebDiscoverProgressLock[] = "OVP-Accessing-Shared_Memory";
// Held by the discovery program for its whole run, in both editions; opsbridge's run
// monitor looks for it. Without "-map" the run reports in its progress file, guarded by
// the info lock; the error report of a list-file run is read by the console.
inline constexpr char kDiscoveryRunLock[] = "Web_Pel_Orin_Discovery_Mutex_Object";
inline constexpr char kDiscoverInfoLock[] = "Web_Pel_Orin_Discover_Info_Access_Mutex_Object";
inline constexpr char kDiscoverInfoFile[] = "alldiscover.dat";
inline constexpr char kDiscoverErrorReportFile[] = "ADDERROR.TXT";

// The scheduler's four change bytes (discovery, status refresh, network log, local log).
inline constexpr char kScheduleChangeBlock[] = "Global\\OVPTIMER_SHARED_MEMORY_KEY_FOR_PELORIN";
inline constexpr char kScheduleChangeLock[] = "Pel_Orin_Red3_TimerOperate_Mutex_Object";
// The schedule file of the user folder (80-byte records), written by the settings store and
// read by the scheduler service, and the settings store's lock over it.
inline constexpr char kScheduleFile[] = "ovpschdl.dat";
inline constexpr char kScheduleFileLock[] = "Web_Pel_Orin_TimerOperate_Mutex_Object";

// A log run: one at a time, and its 20-byte progress block with the lock that guards it.
inline constexpr char kLogRunLock[] = "LOGRUNNER_MUTEX_FOR_PELORIN_PRO";
inline constexpr char kLogStatusBlock[] = "LOGRUNNER_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO";
inline constexpr char kLogStatusLock[] = "LOGRUNNER_STATUS_MUTEX_FOR_PELORIN_PRO";
// The web edition's run mutex and progress block (the SQL export without "-p3").
inline constexpr char kWebLogRunLock[] = "LOGRUNNER_MUTEX_FOR_WEB_PELORIN";
inline constexpr char kWebLogStatusBlock[] = "LOGRUNNER_STATUS_SHARED_MEMORY_FOR_WEB_PELORIN";

// The tally server's 12-byte progress block (with "-cm") and its lock.
inline constexpr char kCommonProgressBlock[] = "COMMON_PROGRESS_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO";
inline constexpr char kCommonProgressLock[] = "COMMON_PROGRESS_STATUS_MUTEX_FOR_PELORIN_PRO";
// The tally server's folder in the user folder and its files that other programs use: the
// agent list (the settings store counts its agents), the settings file (the console writes
// it) and the merged log of a "-b3" run (the print log manager reads it). The column
// definition file lies in the installation folder; the print log manager runs a collection
// only when it exists.
inline constexpr char kTallyFolder[] = "tally";
inline constexpr char kTallyAgentListFile[] = "agentlist.dat";
inline constexpr char kTallySettingsFile[] = "server.ini";
inline constexpr char kTallyLogFile[] = "printer.dat";
inline constexpr char kTallyColumnDefinitionFile[] = "tallyserver.dat";

// alertrun's single-instance locks for a check run and for applying settings.
inline constexpr char kAlertrunCheckLock[] = "ALERTRUN_EXE_MUTEX_FOR_PELORIN_PRO";
inline constexpr char kAlertrunSetLock[] = "ALERTRUN_EXE_MUTEX_FOR_PELORIN_PRO_FOR_SET";

// The configurator's one-record buffer for a private status check ("%04d": its process id).
inline constexpr char kDevsetRecordBufferFormat[] = "_PELORIN_DEVSET_SHAREMEM_DEVREC_%04d";

// The 16-byte download progress block written by the HTTP library.
inline constexpr char kHttpDownloadProgressBlock[] = "Qm_Http_Download_Progress_Info_Pro";

// The console's top-level window class, which the configurator posts its reload to.
inline constexpr char kConsoleWindowClass[] = "Pelorin Professional 3";

// The product's name: the title of every message box of the window programs that names
// no caption of its own.
inline constexpr char16_t kProductCaption[] = u"Pelorin Professional 3";

// Messages posted to the console's window (WM_APP is 0x8000). The configurator asks for a
// reload of the device list after it changed devices; a second console asks the first one
// to come to the front before it ends.
inline constexpr unsigned kDeviceListReloadMessage = 0x8000 + 10;     // WM_DEVICELIST_RELOAD
inline constexpr unsigned kConsoleRestoreMessage = 0x8000 + 0x3F0;    // our own value

// The installation's firmware-pull settings in the program folder, whose [Pull] Guard the
// firmware pull and the configurator's closing command both send (common/print_server_guard.h).
inline constexpr char kPrintServerGuardSettings[] = "firmpush.ini";

// The names that differ between the two editions.
struct EditionNames {
  const char* status_check_run_lock;        // pollstat's single-instance lock
  const char* status_check_progress_block;  // pollstat's progress block ("-map")
  const char* status_check_info_lock;       // guards kStatusCheckProgressFile
  const char* add_device_record_lock;       // held while devices are added to the list
  const char* discover_progress_block;      // the discovery program's progress block
  const char* discover_progress_lock;       // guards that block
};

inline constexpr EditionNames kProductNames = {
    kStatusCheckRunLock,
    kStatusCheckProgressBlock,
    "Web_Pel_Orin_Pollstat_Info_Access_Mutex_Object_Pro",
    kAddDeviceRecordLock,
    kDiscoverProgressBlock,
    kDiscoverProgressLock,
};

inline constexpr EditionNames kWebNames = {
    "Web_Pel_Orin_pollstat_Mutex_Object",
    "Qm_Status_Check_Progress_Info",
    "Web_Pel_Orin_Pollstat_Info_Access_Mutex_Object",
    kWebAddDeviceRecordLock,
    kWebDiscoverProgressBlock,
    kWebDiscoverProgressLock,
};

// product: the names of a run with "-pro"; else the web edition's.
constexpr const EditionNames& EditionNamesFor(bool product) {
  return product ? kProductNames : kWebNames;
}

}  // namespace names
