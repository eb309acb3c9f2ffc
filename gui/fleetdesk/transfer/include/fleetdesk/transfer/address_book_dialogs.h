// The address-book transfer dialogs: the download (dialog 228) runs one export worker and
// polls it with timer 330 every 500 ms; the upload (dialog 230) runs one import worker at a
// time in list order, polled with timer 300 every 400 ms, and shows each device's result in
// its row. Neither blocks the window thread while a worker runs, except when the user stops
// an upload (the add-on cannot be interrupted, so the stop waits for the current device).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/transfer/address_book_job.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"
#include "winkit/timers.h"

namespace fleetdesk {

// The row text of an upload result, the message id of a download result.
std::u16string UploadResultText(int result);
const char* DownloadResultMessage(int result);

// One worker thread running an address-book job, with its result once it ended.
class AddressBookWorker {
 public:
  using Work = int (*)(const AddressBookTransferJob&);
  // Starts the work on the job (which must outlive the worker); null when no thread starts.
  static std::unique_ptr<AddressBookWorker> Start(Work work, const AddressBookTransferJob* job);
  ~AddressBookWorker();
  bool Done() const { return done_.load(); }
  // Waits for the end (no time limit) and gives the result.
  int Finish();

 private:
  AddressBookWorker() = default;
  std::thread thread_;
  std::atomic<bool> done_{false};
  int result_ = kBookNotStarted;
};

class CAddressBookDownloadDlg : public winkit::DialogController, public winkit::TimerClient {
 public:
  static constexpr int kTimerId = 330;
  static constexpr int kTimerMs = 500;

  ~CAddressBookDownloadDlg() override;
  std::string Kind() const override { return "address-book-download"; }
  void OnInitDialog() override;
  void OnTimer(int id);
  // No buttons: Escape and the close box wait until the export ended.
  bool OnOk() override { return worker_ == nullptr; }
  bool WorkerRunning() const { return worker_ != nullptr; }

  AddressBookTransferJob job;   // address, model, kind, file, password
  std::u16string text;          // 2191
  bool start_worker = true;     // false: the picture only (scripts/screens)

 private:
  std::unique_ptr<AddressBookWorker> worker_;
};

struct AddressBookUploadTarget {
  std::string address, node_name, model, password, device_id;
};

class CAddressBookUploadDlg : public winkit::DialogController, public winkit::TimerClient {
 public:
  static constexpr int kTimerId = 300;
  static constexpr int kTimerMs = 400;

  ~CAddressBookUploadDlg() override;
  std::string Kind() const override { return "address-book-upload"; }
  void OnInitDialog() override;
  void OnTimer(int id);
  // While running: the stop (the dialog stays open). Afterwards: closes.
  bool OnOk() override;
  // Escape or the close box: the stop first when running.
  void OnCancel() override;
  bool WorkerBusy() const { return worker_ != nullptr && !worker_->Done(); }
  size_t Current() const { return current_; }

  // Filled by the caller.
  const std::vector<AddressBookUploadTarget>* targets = nullptr;
  std::string file;
  int32_t kind = kAddressBookRms;
  bool start_workers = true;   // false: the rows only (scripts/screens)
  // A test may make the start of a worker fail.
  AddressBookWorker::Work work = ImportAddressBookThread;

  bool running = false;
  bool stop_requested = false;
  std::u16string title, status, ok_text;   // status: 1009
  winkit::ListState list;                   // 1005
  int progress_range = 0, progress_position = 0;   // 1006

 private:
  bool StartCurrent();
  void SetRowResult(size_t row, const std::u16string& text);
  void Finish();
  void Stop();

  std::unique_ptr<AddressBookTransferJob> job_;
  std::unique_ptr<AddressBookWorker> worker_;
  size_t current_ = 0;
};

}  // namespace fleetdesk
