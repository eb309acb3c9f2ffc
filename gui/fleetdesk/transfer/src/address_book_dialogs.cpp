/*
 * Runs address-book exports and imports behind two dialogs without blocking the window thread. A
 * dialog fills a job, hands it to a worker that runs one function on its own thread, and polls
 * that worker from a timer tick. The download dialog has one job and closes after showing its
 * result; the upload dialog works through its targets one after another and writes each outcome
 * into the fourth column of its list. A worker reads its job through a pointer, so the worker has
 * to be joined before the job is wiped or replaced.
 */
#include "fleetdesk/transfer/address_book_dialogs.h"

#include <system_error>

#include "fleetdesk/transfer/device_password.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

std::u16string Catalog(const char* id) { return winkit::GetCatalogString(id); }

std::u16string Failed(const char* reason) {
  return winkit::FormatText(Catalog("PRO000100034"), {Catalog(reason)});
}

std::u16string CountText(size_t current, size_t total) {
  return winkit::FormatText(Catalog("PRO000161118"), {static_cast<int>(current), static_cast<int>(total)});
}

}  // namespace

// A result without a case of its own, kBookNotStarted among them, gets the general failure text.
std::u16string UploadResultText(int result) {
  switch (result) {
    case kBookDone: return Catalog("PRO000100152");
    case kBookNoAnswer: return Failed("PRO000100027");
    case kBookPasswordRefused: return Failed("PRO000100028");
    case kBookImportFailed: return Failed("PRO000100154");
    case kBookFileDamaged: return Failed("PRO000000107");
    case kBookNoModelRecord: return Failed("PRO000100055");
    case kBookFileUnreadable: return Failed("PRO000000106");
    default: return Failed("PRO000000100");
  }
}

const char* DownloadResultMessage(int result) {
  if (result == kBookDone) return "PRO000100152";
  if (result == kBookExportFailed) return "PRO000100153";
  return "PRO000000100";
}

// ---- the worker ----

std::unique_ptr<AddressBookWorker> AddressBookWorker::Start(Work work, const AddressBookTransferJob* job) {
  if (work == nullptr || job == nullptr) return nullptr;
  std::unique_ptr<AddressBookWorker> worker(new AddressBookWorker);
  // The thread keeps this raw pointer. It stays valid when the unique_ptr is moved to the caller,
  // because the worker itself does not move and its destructor joins the thread.
  AddressBookWorker* w = worker.get();
  try {
    w->thread_ = std::thread([w, work, job] {
      w->result_ = work(*job);
      // Set last, so that a tick that sees Done() finds the result already stored.
      w->done_.store(true);
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return worker;
}

AddressBookWorker::~AddressBookWorker() {
  if (thread_.joinable()) thread_.join();
}

// Blocks until the work function returns if it is still running; a later call just returns the
// stored result again.
int AddressBookWorker::Finish() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

// ---- download (228) ----

CAddressBookDownloadDlg::~CAddressBookDownloadDlg() {
  worker_.reset();   // waits for the export: the job belongs to this dialog
  WipePassword(&job.password);
}

void CAddressBookDownloadDlg::OnInitDialog() {
  text = Catalog("PRO000120019");
  StateChanged();
  if (!start_worker) return;
  worker_ = AddressBookWorker::Start(ExportAddressBookThread, &job);
  if (worker_ == nullptr) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK);
    EndDialog(winkit::IDOK);
    return;
  }
  Timers().SetTimer(kTimerId, kTimerMs);
}

void CAddressBookDownloadDlg::OnTimer(int id) {
  if (id != kTimerId || worker_ == nullptr || !worker_->Done()) return;
  const int result = worker_->Finish();
  worker_.reset();
  // Stopped before the message box opens, so that no further tick arrives while it is shown.
  Timers().KillTimer(kTimerId);
  winkit::ShowCatalogMessage(DownloadResultMessage(result), winkit::MB_OK);
  EndDialog(winkit::IDOK);
}

// ---- upload (230) ----

CAddressBookUploadDlg::~CAddressBookUploadDlg() {
  worker_.reset();   // waits: the job it reads is ours
  if (job_ != nullptr) WipePassword(&job_->password);
}

void CAddressBookUploadDlg::OnInitDialog() {
  const size_t n = targets != nullptr ? targets->size() : 1;
  title = Catalog("PRO000020419");
  ok_text = Catalog("MES000161111");
  status = CountText(1, n);
  list = winkit::ListState();
  list.selection = winkit::SelectionMode::kSingle;
  list.columns = {{Catalog("MES000001002"), 100}, {Catalog("MES000001004"), 100},
                  {Catalog("MES000001007"), 120}, {Catalog("MES000070034"), 200}};
  current_ = 0;
  running = false;
  stop_requested = false;
  if (targets != nullptr) {
    for (const AddressBookUploadTarget& t : *targets)
      list.AddItem({winkit::Widen(t.node_name), winkit::Widen(t.address), winkit::Widen(t.model), u""});
  }
  if (targets != nullptr && start_workers && !targets->empty()) {
    StartCurrent();
    running = true;
    progress_range = static_cast<int>(n);
    progress_position = 0;
    Timers().SetTimer(kTimerId, kTimerMs);
  }
  StateChanged();
}

// Starts the device at current_. The previous worker must already be gone, because its job is
// wiped and replaced here. A false result needs no handling by the caller: worker_ is then null,
// which the next tick treats as a failed start.
bool CAddressBookUploadDlg::StartCurrent() {
  const AddressBookUploadTarget& t = (*targets)[current_];
  if (job_ != nullptr) WipePassword(&job_->password);
  job_ = std::make_unique<AddressBookTransferJob>();
  *job_ = {t.address, t.model, kind, file, t.password, t.device_id};
  worker_ = AddressBookWorker::Start(work, job_.get());
  return worker_ != nullptr;
}

void CAddressBookUploadDlg::SetRowResult(size_t row, const std::u16string& text) {
  if (row >= list.items.size()) return;
  auto& texts = list.items[row].texts;
  // Short rows are widened, so that index 3 exists before the result is written.
  if (texts.size() < 4) texts.resize(4);
  texts[3] = text;
}

// Common end of a complete, failed or stopped run. It frees the job, so worker_ must have been
// joined or never started by then.
void CAddressBookUploadDlg::Finish() {
  Timers().KillTimer(kTimerId);
  if (job_ != nullptr) WipePassword(&job_->password);
  job_.reset();
  ok_text = Catalog("MES000161110");
  status = Catalog("PRO000161120");
  running = false;
}

void CAddressBookUploadDlg::OnTimer(int id) {
  if (id != kTimerId || targets == nullptr) return;
  const size_t n = targets->size();
  if (worker_ == nullptr) {
    // The worker's thread could not be created: this device and every later one fail.
    const std::u16string failed =
        winkit::FormatText(Catalog("MES000161115"), {Catalog("MES000161116")});
    for (size_t row = current_; row < list.items.size(); ++row) SetRowResult(row, failed);
    Finish();
    progress_position = static_cast<int>(current_);
    StateChanged();
    return;
  }
  // The bar counts finished devices. With three targets, the bar stands at 0 during the first;
  // once that is done it moves to 1 and the status becomes "2 of 3".
  progress_position = static_cast<int>(current_);
  if (!worker_->Done()) {
    StateChanged();
    return;
  }
  SetRowResult(current_, UploadResultText(worker_->Finish()));
  worker_.reset();
  progress_position = static_cast<int>(current_ + 1);
  ++current_;
  if (current_ < n && running) {
    status = CountText(current_ + 1, n);
    StartCurrent();   // a worker that does not start shows at the next tick
  } else {
    Finish();
  }
  StateChanged();
}

void CAddressBookUploadDlg::Stop() {
  Timers().KillTimer(kTimerId);
  stop_requested = true;
  if (worker_ != nullptr) {
    // The add-on is not interrupted: this waits for the current device and records its real
    // result. Only the devices after it are marked as not done.
    SetRowResult(current_, UploadResultText(worker_->Finish()));
    worker_.reset();
  }
  const std::u16string not_done = Catalog("PRO000161119");
  for (size_t row = current_ + 1; row < list.items.size(); ++row) SetRowResult(row, not_done);
  Finish();
  // Replaces the closing text that Finish() has just set, so the order of the two matters.
  status = not_done;
  progress_position = progress_range;
  StateChanged();
}

// One button serves two purposes: while devices are being worked on it stops the run and keeps the
// dialog open, afterwards it closes the dialog.
bool CAddressBookUploadDlg::OnOk() {
  if (running) {
    Stop();
    return false;
  }
  Timers().KillTimer(kTimerId);
  return true;
}

void CAddressBookUploadDlg::OnCancel() {
  if (running) Stop();
  Timers().KillTimer(kTimerId);
}

}  // namespace fleetdesk
