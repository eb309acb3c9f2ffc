// CLogProgressDlg: the console's one way into the print log manager `jobledger` for the log
// operations of the device list and the log settings. Refreshing every log device and adding
// devices run on a worker behind a modal progress dialog that follows the log run's status
// block and can cancel it; the other operations run at once without a window.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/scoped_library.h"
#include "fleetdesk/logsettings/log_operation.h"
#include "fleetdesk/logsettings/log_progress_timer.h"
#include "fleetdesk/logsettings/progress_window.h"
#include "jobledger/jobledger_api.h"
#include "winkit/dialog_controller.h"
#include "winkit/timers.h"

namespace fleetdesk {

// The twelve exports of the log manager the dialog uses.
struct LogLedgerBinding {
  explicit LogLedgerBinding(const char* file_name);
  bool Loaded() const { return library.Loaded(); }

  ScopedLibrary library;
  Refresh_AllLogDeviceP3_fn refresh_all;
  Add_LogDevice_C_fn add_devices;
  Delete_LogDevice_C_fn delete_devices;
  Clear_AllLogDevice_fn clear_all;
  Download_Log_C_fn download_log;
  Get_OutputLogStyle_fn output_style;
  Get_PrintLogURL_fn network_log_path;
  Get_PrintLogNumber_fn log_device_count;
  Rewrite_NetworkLogfile_fn rewrite_network_log;
  Rewrite_TallyLogfile_fn rewrite_local_log;
  Get_LogParams_SendTab_fn send_settings;
  Get_QMTallywayLogURL_fn local_log_path;
};

// Whether a refresh mails the CSV and the XML report: server, sender and the report's
// recipients are set and at least one of its reports is switched on.
struct ReportMails {
  bool csv = false;
  bool xml = false;
};
ReportMails ReadReportMails(const LogLedgerBinding& ledger);

class CLogProgressDlg : public winkit::DialogController, public winkit::TimerClient {
 public:
  CLogProgressDlg();
  ~CLogProgressDlg() override;
  CLogProgressDlg(const CLogProgressDlg&) = delete;
  CLogProgressDlg& operator=(const CLogProgressDlg&) = delete;

  std::string Kind() const override { return "log-progress"; }

  // Binds "./jobledger.dll" and performs the operation; the path is the output file of kind
  // 4. -1 when the log manager cannot be loaded; for kinds 0 and 1 and a null request the
  // dialog's result; 2 when the log to view is missing or empty (after MES000070076); 0
  // when a deletion, reset or saved log failed (after PRO000000100); else 1.
  static int RunOperation(const LogOperationRequest* request, const char* path);
  static int RunOperation(const LogOperationRequest& request, const char* path) {
    return RunOperation(&request, path);
  }

  // What RunOperation gives the dialog before it shows it (the screens driver shows it so).
  void Prepare(const LogOperationRequest* request, LogLedgerBinding* ledger, ReportMails mails);

  void OnInitDialog() override;
  void OnTimer(int id);
  // The OK path: stops the timer, waits for the worker, ends with IDOK.
  bool OnOk() override;
  // The Cancel button: asks the log run to stop, then the OK path.
  void OnCancel() override;
  // The worker's end (or the close box): asks the run to stop, then the OK path.
  void OnClose();

  int TimerId() const { return timer_.timer_id(); }
  bool WorkerRunning() const { return worker_.joinable(); }

  LogProgressState state;
  std::u16string title;          // empty for kinds 0 and 1
  std::u16string cancel_text;    // "MES000000101"
  std::u16string StatusText() const;
  // What the view shows.
  ProgressWindow Window() const;

 private:
  void StartWorker();
  void WorkerBody();
  void FinishRun();

  const LogOperationRequest* request_ = nullptr;
  LogLedgerBinding* ledger_ = nullptr;
  LogProgressTimer timer_{false, false};
  bool timer_running_ = false;
  bool finishing_ = false;
  std::thread worker_;
  std::atomic<bool> worker_ended_{false};
  // Work posted by the worker checks this before it touches the dialog.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fleetdesk
