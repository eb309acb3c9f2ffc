// Names of the locks, shared blocks and files that two or more programs of the installation
// share. Producer and consumer both take the name from here, never as a literal of their
// own, so that the two sides can never drift apart. A name used by one program only stays
// with that program.
//
// Lock names are given without "Global\": the lock layer treats names with and without the
// prefix as one (docs/platform.md).
#pragma once

namespace names {

// The device list files, for every process that reads or writes them.
inline constexpr char kListFileLock[] = "Web_Pel_Orin_ListFileAccess_Mutex_Object";
// Held while devices are added to the list (relaysend, discover); pollstat waits for it.
inline constexpr char kAddDeviceRecordLock[] = "PLN-Add-DeviceRecord";

// pollstat's whole-list run lock and its 12-byte progress block (stop byte, done, total).
inline constexpr char kStatusCheckRunLock[] = "Web_Pel_Orin_pollstat_Mutex_Object_Pro";
inline constexpr char kStatusCheckProgressBlock[] = "Qm_Status_Check_Progress_Info_Pro";

// The discovery program's progress block (cancel byte, done, total, devices found) and the
// lock its readers and writers take.
inline constexpr char kDiscoverProgressBlock[] = "Qm_Discover_Progress_Info_Pro";
inline constexpr char kDiscoverProgressLock[] = "PLN-Accessing-Shared_Memory";

// The scheduler's four change bytes (discovery, status refresh, network log, local log).
inline constexpr char kScheduleChangeBlock[] = "Global\\OVPTIMER_SHARED_MEMORY_KEY_FOR_PELORIN";
inline constexpr char kScheduleChangeLock[] = "Pel_Orin_Red3_TimerOperate_Mutex_Object";

// A log run: one at a time, and its 20-byte progress block with the lock that guards it.
inline constexpr char kLogRunLock[] = "LOGRUNNER_MUTEX_FOR_PELORIN_PRO";
inline constexpr char kLogStatusBlock[] = "LOGRUNNER_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO";
inline constexpr char kLogStatusLock[] = "LOGRUNNER_STATUS_MUTEX_FOR_PELORIN_PRO";

// The tally server's 12-byte progress block (with "-cm") and its lock.
inline constexpr char kCommonProgressBlock[] = "COMMON_PROGRESS_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO";
inline constexpr char kCommonProgressLock[] = "COMMON_PROGRESS_STATUS_MUTEX_FOR_PELORIN_PRO";

// alertrun's single-instance locks for a check run and for applying settings.
inline constexpr char kAlertrunCheckLock[] = "ALERTRUN_EXE_MUTEX_FOR_PELORIN_PRO";
inline constexpr char kAlertrunSetLock[] = "ALERTRUN_EXE_MUTEX_FOR_PELORIN_PRO_FOR_SET";

// The configurator's one-record buffer for a private status check ("%04d": its process id).
inline constexpr char kDevsetRecordBufferFormat[] = "_PELORIN_DEVSET_SHAREMEM_DEVREC_%04d";

// The 16-byte download progress block written by the HTTP library.
inline constexpr char kHttpDownloadProgressBlock[] = "Qm_Http_Download_Progress_Info_Pro";

// The console's top-level window class, which the configurator posts its reload to.
inline constexpr char kConsoleWindowClass[] = "Pelorin Professional 3";

// Messages posted to the console's window (WM_APP is 0x8000). The configurator asks for a
// reload of the device list after it changed devices; a second console asks the first one
// to come to the front before it ends.
inline constexpr unsigned kDeviceListReloadMessage = 0x8000 + 10;     // WM_DEVICELIST_RELOAD
inline constexpr unsigned kConsoleRestoreMessage = 0x8000 + 0x3F0;    // our own value

}  // namespace names
