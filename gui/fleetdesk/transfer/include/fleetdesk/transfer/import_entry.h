// One device of a settings import: what happens per data set kind, the results, and the
// device's state; and the worker that imports into that device over its own session.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "fleetdesk/transfer/result_codes.h"
#include "fleetdesk/transfer/transfer_device.h"

namespace fleetdesk {

// A chosen import file.
struct ImportFilePathInfo_t {
  std::string path;
  std::string name;
  int kind = -1;
};

// Per kind: what the import does with it.
enum ImportMode : int {
  kModeWrite = 0,          // a file is chosen and the device offers the kind
  kModeClear = 1,          // offered, no file: read and deleted
  kModeNotOffered = 2,     // a file is chosen, the device does not offer the kind
  kModeNeither = 3,
  kModeUndecided = 4,
  kModeNotQueried = 5,     // a file is chosen, the capabilities were not read
};

enum ImportState : int {
  kImportNotRead = 0,          // capabilities not read
  kImportRunning = 1,
  kImportNotStarted = 2,
  kImportNoSession = 3,
  kImportStoppedReading = 4,
  kImportStoppedDeleting = 5,
  kImportStoppedWriting = 6,
  kImportNotQueried = 7,
  kImportNothingToWrite = 8,
  kImportAllWritten = 9,
};

struct ControlImportInfo_t {
  int timerId = -1;
  ControlImportExportDevice device;
  std::array<int, kDataSetKindCount> mode;
  std::array<std::string, kDataSetKindCount> filePath;
  std::array<ResultCode_t, kDataSetKindCount> results;
  std::vector<std::u16string> displayNames;
  int location = -1;
  int state = kImportRunning;
  int successCount = 0;
  std::string eventFetchPath;
  std::array<std::string, kDataSetKindCount> backup;
  bool cancelled = false;
  // Where the worker saved the data sets it read before deleting them ("" before that).
  std::string backupFolder;

  ControlImportInfo_t() {
    mode.fill(kModeUndecided);
    results.fill(kResultNone);
  }
  bool Touched(int kind) const { return mode[kind] == kModeWrite || mode[kind] == kModeClear; }
  bool Written(int kind) const { return mode[kind] == kModeWrite; }
  int WrittenCount() const;
};

// What a worker hands to the window: a copy, so the window never reads an entry that a worker
// is changing. A step is a written data set or the device's end; a refresh only new results.
struct ImportReport {
  int index = 0;
  bool step = false;
  std::array<ResultCode_t, kDataSetKindCount> results;
  int state = kImportRunning;
  int location = -1;
  int successCount = 0;
  std::string backupFolder;
};

struct ImportWorkerContext {
  std::string password;
  const std::atomic<bool>* cancelRequested = nullptr;
  std::mutex* keepAliveLock = nullptr;
  int keepAliveIntervalMs = 15000;
  std::string runBackupFolder;                     // this run's; one folder per device inside
  std::function<void(const ImportReport&)> notify;  // never waits for the window
};

// Imports into one device: reads every touched data set, saves them in the device's backup
// folder, deletes them, writes the chosen files; undoes a failed or cancelled write.
void RunImportWorker(int index, ControlImportInfo_t entry, const ImportWorkerContext& context);

// PUT, or POST for certificates and keys on devices before interface version 3.20.
int ImportWriteMethod(int kind, const std::string& api_version);

}  // namespace fleetdesk
