// The settings export of one device (the Export command): one file per data set kind the
// device offers, written by one worker over one settings session into "<serial>_<model>" in
// the chosen folder; a failed or cancelled export removes the files of its run again.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/transfer/keep_alive.h"
#include "fleetdesk/transfer/result_codes.h"
#include "fleetdesk/transfer/transfer_device.h"
#include "fleetdesk/transfer/transfer_list_state.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

class CControlExportDlg : public winkit::DialogController {
 public:
  explicit CControlExportDlg(const ControlImportExportDevice& device);
  ~CControlExportDlg() override;   // asks a running worker to stop and waits for it
  std::string Kind() const override { return "transfer-export"; }

  // exportFolder = folder + "/" + the device's folder name (DeviceFolderName).
  void SetExportFolder(const std::string& folder);
  void OnInitDialog() override;
  bool OnOk() override;            // button 1 (shown at the end) closes
  void OnCancel() override;        // Escape or the close box: stop the worker, wait for it
  void OnCancelButton();           // button 2350: the worker stops at its next data set
  void OnSaveResults();            // button 2364: the list as CSV
  bool Finished() const { return state.finished; }
  // Waits for the worker (the window thread's posted work is not run meanwhile).
  void WaitForWorker();

  ControlImportExportDevice device;
  std::array<int, kDataSetKindCount> selection;      // 0 export, 1 not
  std::array<ResultCode_t, kDataSetKindCount> results;
  std::string exportFolder;
  std::string password;
  int doneCount = 0;
  int totalCount = 0;
  bool singleRow = false;
  std::atomic<bool> cancelRequested{false};
  int keepAliveIntervalMs = kKeepAliveIntervalMs;
  TransferListState state;

 private:
  struct Progress {
    std::array<ResultCode_t, kDataSetKindCount> results;
    int done;
  };
  void RunWorker();
  void Report(const std::array<ResultCode_t, kDataSetKindCount>& worker_results, int done);
  void Apply(const Progress& progress);
  void RefreshRows();
  void ShowProgress();
  void Undo(std::array<ResultCode_t, kDataSetKindCount>* worker_results,
            const std::vector<std::string>& written);

  ResultTexts resultTexts_;
  std::thread worker_;
  std::mutex lock_;
  DialogToken<CControlExportDlg> token_;
};

}  // namespace fleetdesk
