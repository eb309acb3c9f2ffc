// The execution of an automatic firmware update (dialog 246): one job per offered file of
// every chosen device, one worker per device and at most five at a time, each file sized and
// downloaded once for the whole run through autoflash, sent through opsbridge's
// Load_FirmwarePUT with one transfer at a time, reported to the update service, and followed
// by a wait for the device's restart. Workers report each step to the window thread with a
// posted status (code and job); rows and counters change only there.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"
#include "fleetdesk/firmware/autoupdate/module_handle.h"
#include "opsbridge/opsbridge_api.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

struct HttpDownloadProgress;
namespace plat {
struct SharedBlock;
}

namespace fleetdesk::autofirm {

inline constexpr int kMaxUpdateWorkers = 5;

// Status codes of a job row.
enum StatusCode : int {
  kJobCouldNotRun = 0,
  kJobUnreachable = 1,
  kJobNoFile = 2,
  kJobUpdateOff = 3,
  kJobWorking = 4,
  kJobDownloading = 5,
  kJobSending = 6,
  kJobSendFailed = 7,
  kJobDone = 8,
  kJobDeviceFinished = 9,
  kJobCancelled = 10,
};

// File results besides the send's own.
inline constexpr int32_t kFileUnreachable = 2;
inline constexpr int32_t kFileUpdateOff = 8;
inline constexpr int32_t kFileCancelled = -4;
inline constexpr int32_t kFileDownloadOk = 200;
inline constexpr int32_t kStubNotStarted = -99;
inline constexpr int32_t kStubFilesUnusable = -1;
// A downloaded file whose size differs from the size the stub reported is not sent.
inline constexpr int32_t kFileSizeMismatch = -5;

// The waits of a run. Tests shorten them with PELORIN_AUTOFIRM_FAST_WAITS=1 (README).
struct ExecWaits {
  int resolve_limit_ms = 120000;    // name lookup, then pings at the new address
  int resolve_retry_ms = 5000;
  int ping_retry_ms = 2000;
  int ping_timeout_ms = 1000;
  int pollstat_limit_ms = 120000;   // until pollstat's status check lock is free
  int pollstat_step_ms = 500;
  int restart_extra_ms = 60000;     // added to the category's restart time
  int restart_step_ms = 1000;
  int shared_download_limit_ms = 30 * 60 * 1000;   // waiting for another job's download
};
ExecWaits DefaultExecWaits();

struct FirmwareJob {
  AutoFirmDeviceInfo* device;
  FirmwareFileInfo* file;
  int32_t restart_time;
  int32_t row;
};

struct DeviceUpdateJob {
  std::vector<FirmwareJob*> jobs;
  std::thread worker;
};

// One firmware path downloaded in this run.
struct DownloadShareRecord {
  std::string path;
  std::string local_file;
  int32_t state;         // 0 running, 1 finished
  int32_t result;        // the file result of the download
  int32_t entry_state;   // the entry's state after the download
  int32_t size;          // the size the stub reported before the download
};

struct ExecDialogState {
  std::u16string title, progress_text, progress_label, export_text, button_text;
  int range = 0;
  int position = 0;
  winkit::ListState list;
  bool export_enabled = false;
  bool button_enabled = true;
  bool over = false;
};

class CAutoFirmLoadExecDlg : public winkit::DialogController, public CAutoFirmLoad {
 public:
  CAutoFirmLoadExecDlg(const CAutoFirmLoad& from, int inspect);
  ~CAutoFirmLoadExecDlg() override;
  std::string Kind() const override { return "autofirm-exec"; }

  void OnInitDialog() override;
  // Button 1: closes once the run is over, else stops it.
  bool OnOk() override;
  // Escape comes as button 2: the same as button 1; the dialog stays until the run is over.
  void OnCancel() override;
  bool CanClose() const { return state.over; }
  // The export button: a save dialog, then report kind 2.
  void OnExport();
  // A worker's status, on the window thread.
  void OnStatus(int code, FirmwareJob* job);

  int inspect;
  int max_workers = kMaxUpdateWorkers;
  bool run_workers = true;   // false: the rows only (scripts/screens)
  ExecWaits waits = DefaultExecWaits();
  ExecDialogState state;
  int most_workers_at_once = 0;   // for tests
  // Per file job: total bytes and bytes sent, written by the transfer.
  std::vector<int32_t> progress;

  // The steps, run by the workers (public for the tests).
  int PingDevice(const std::string& ipv4, int* replies);
  int ExecNameResolution(AutoFirmDeviceInfo* device);
  bool UpdateRecord(const std::string& ipv4);
  bool IsFirmwareUpdateEnabled(const std::string& device_id, const std::string& ipv4);
  void DoUpdatePerFile(FirmwareJob* job, int* send_outcome);
  bool DownloadFirmwarePerFile(FirmwareJob* job, FirmwareDownloadEntry* entry, int* http_outcome);
  int ExecStub(bool size_request, const std::string& path, FirmwareDownloadEntry* entry);
  int SendFirmwarePerFile(AutoFirmDeviceInfo* device, FirmwareDownloadEntry* entry, int row);
  // The transfer SendFirmwarePerFile calls (opsbridge's, bound by OnInitDialog); tests of the
  // password steps hand in one of their own.
  void UseFirmwareTransfer(PFN_Load_FirmwarePUT transfer) { load_firmware_put_ = transfer; }

 private:
  bool BuildJobs();
  bool BindResources();
  void StartDeviceJob();
  void ExecThread(DeviceUpdateJob* job);
  void Post(int code, FirmwareJob* job);
  void EndOfRun();
  void SetRowState(int row, const std::u16string& text);
  bool WaitUnlessCancelled(int ms) const;
  bool SameDeviceAt(const AutoFirmDeviceInfo& device, const std::string& ipv4);
  FirmwareDownloadEntry* EntryOf(const std::string& path);

  std::vector<std::unique_ptr<DeviceUpdateJob>> device_jobs_;
  std::vector<std::unique_ptr<FirmwareJob>> file_jobs_;
  int total_ = 0, started_ = 0, finished_ = 0;
  int running_ = 0;
  std::atomic<int> cancel_{0};
  volatile uint8_t cancel_byte_ = 0;
  plat::SharedBlock* progress_block_ = nullptr;
  HttpDownloadProgress* download_progress_ = nullptr;
  std::unique_ptr<ModuleHandle> opsbridge_;
  PFN_Load_FirmwarePUT load_firmware_put_ = nullptr;
  std::mutex download_lock_, send_lock_;
  std::list<DownloadShareRecord> downloads_;
  std::shared_ptr<CAutoFirmLoadExecDlg*> token_;
  bool snmp_started_ = false;
};

// Runs the execution dialog for the context (the selection dialog's start).
int RunExecution(CAutoFirmLoad& context, int inspect);

// The local name of a downloaded file: its name in the address without anything but
// letters, digits, '.', '-' and '_' (others become '_'); "firmware.bin" when nothing is left.
std::string SafeLocalName(const std::string& path);

}  // namespace fleetdesk::autofirm
