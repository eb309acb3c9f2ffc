// The settings import (the Import command): the chosen files into up to 20 devices at a time,
// one worker and one settings session per device, one row per device and data set. Workers
// hand copies of their results to the window thread; Escape or the close box while they run
// asks them to stop and waits for them (they never wait for the window).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/transfer/import_entry.h"
#include "fleetdesk/transfer/keep_alive.h"
#include "fleetdesk/transfer/transfer_list_state.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

inline constexpr int kMaxImportWorkers = 20;

class CControlImportDlg : public winkit::DialogController {
 public:
  CControlImportDlg();
  ~CControlImportDlg() override;
  std::string Kind() const override { return "transfer-import"; }

  // Appends an entry for the device (timer id = its position).
  void AddDevice(const ControlImportExportDevice& device);
  // Decides per entry and kind what the import does (modes, first results, rows).
  void SetImportFiles(const std::vector<ImportFilePathInfo_t>& chosen);
  // The entry's number of kinds to write; an entry with none gets state 8.
  int CountImportDataSets(int timer_id);
  bool StartDeviceWorker(int index);

  void OnInitDialog() override;
  bool OnOk() override;
  void OnCancel() override;
  void OnCancelButton();
  void OnSaveResults();
  bool Finished() const { return state.finished; }
  void WaitForWorkers();
  int RunningWorkers() const { return running_; }

  std::vector<ControlImportInfo_t> entries;
  std::vector<ImportFilePathInfo_t> files;
  std::string password;
  int progressCount = 0;
  int totalCount = 0;
  int nextDevice = 0;
  int deviceCount = 0;
  std::atomic<bool> cancelRequested{false};
  int keepAliveIntervalMs = kKeepAliveIntervalMs;
  int maxWorkers = kMaxImportWorkers;
  std::string backupRoot;   // the user folder's "transfer-backup" unless set; a folder per run inside
  TransferListState state;
  int mostWorkersAtOnce = 0;   // for tests and benchmarks

 private:
  void Apply(const ImportReport& report);
  void RefreshRows(const ControlImportInfo_t& entry);
  void OnStep(ControlImportInfo_t& entry);
  void StartNext();
  void ShowCounter();

  ResultTexts resultTexts_;
  std::vector<std::thread> workers_;
  std::vector<bool> ended_;
  int running_ = 0;
  std::string runBackupFolder_;   // MakeRunBackupFolder's, made when the run starts
  bool anyBackupWritten_ = false;
  std::mutex lock_;
  DialogToken<CControlImportDlg> token_;
};

// "<user folder>/transfer-backup".
std::string DefaultBackupRoot();

// A new folder for one import run inside root: named by the local date and time
// ("2026-12-19_10-55-02", with "-2" ... when a run of the same second has one). Empty when it
// cannot be made.
std::string MakeRunBackupFolder(const std::string& root);

}  // namespace fleetdesk
