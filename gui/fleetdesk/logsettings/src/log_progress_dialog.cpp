/*
 * Runs a log operation through jobledger.dll. RunOperation carries out most kinds at once in
 * RunAtOnce, while refreshing and adding devices run in a worker thread behind a modal progress
 * window. The worker creates the shared status block and calls the library; OnTimer reads the
 * block and lets LogProgressTimer update state. When the work is done the worker posts OnClose to
 * the window thread, and the closing paths meet in FinishRun, which waits for worker_ended_, joins
 * the thread and ends the dialog. finishing_ and alive_ keep late ticks and posted closes from
 * acting twice or on a destroyed dialog.
 */
#include "fleetdesk/logsettings/log_progress_dialog.h"

#include <locale.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/shared_names.h"
#include "platform/shared_block.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/modal_wait.h"
#include "winkit/open_for_person.h"

namespace fleetdesk {

namespace {

constexpr char kLedgerFile[] = "./jobledger.dll";
constexpr auto kCloseDelay = std::chrono::milliseconds(500);
constexpr int kPathSize = 260;
constexpr int kSendTabText = 257;

template <class F>
F Bind(const ScopedLibrary& library, const char* name) {
  return library.Get<F>(name);
}

// The caller's slots, copied: the log manager may write into the entries it is given.
std::vector<LogDeviceEntry> EntriesOf(const LogOperationRequest& request) {
  const size_t count = request.count > 0 && request.device_slots != nullptr ? request.count : 0;
  std::vector<LogDeviceEntry> entries(count);
  // Copies whole slots, which relies on LogDeviceEntry being kLogSlotSize bytes long; the loop
  // then ends each id with a zero in its last byte.
  if (count > 0) std::memcpy(entries.data(), request.device_slots, count * kLogSlotSize);
  for (LogDeviceEntry& entry : entries) entry.deviceId[kLogSlotSize - 1] = '\0';
  return entries;
}

bool NotEmptyFile(const char* path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size > 0;
}

// Kinds 5 and 6: the report rewritten at the path the log manager names, then opened.
int ViewLog(Get_PrintLogURL_fn path_of, Rewrite_NetworkLogfile_fn rewrite, bool wait_cursor) {
  char path[kPathSize] = {};
  if (path_of == nullptr || path_of(path, kPathSize) != 0) return 1;
  path[kPathSize - 1] = '\0';
  if (rewrite != nullptr) rewrite(path);
  // Checked after the rewrite, since that call may change the file. The result 2 is kept for a
  // missing or empty report; a path that could not be had ends quietly with 1.
  if (!NotEmptyFile(path)) {
    winkit::ShowCatalogMessage("MES000070076", winkit::MB_ICONINFORMATION);
    return 2;
  }
  bool started = false;
  {
    std::optional<winkit::BusyCursor> busy;
    if (wait_cursor) busy.emplace();
    started = winkit::OpenForPerson(path, winkit::FileNotShownBox());
  }
  if (!started) winkit::ShowOpenFailure(winkit::FileNotShownBox(), path);
  return 1;
}

// Kinds 2, 3 and 4: 1 when the log manager did it, else PRO000000100 and 0.
int Checked(bool done) {
  if (done) return 1;
  winkit::ShowCatalogMessage("PRO000000100", winkit::MB_ICONERROR);
  return 0;
}

// Whether one of the devices is a log device, asked of one loaded log list. When that cannot
// be told, it counts as one.
bool AnyLogDevice(const ScopedLibrary& library, const std::vector<LogDeviceEntry>& entries) {
  auto create = library.Get<LogCheck_CreateObject_fn>("LogCheck_CreateObject");
  auto load = library.Get<Check_GetLogDeviceAll_fn>("Check_GetLogDeviceAll");
  auto listed = library.Get<Check_DeviceIsInLogList_fn>("Check_DeviceIsInLogList");
  auto release = library.Get<LogCheck_ReleaseObject_fn>("LogCheck_ReleaseObject");
  if (create == nullptr || load == nullptr || listed == nullptr || release == nullptr) return true;
  LogCheckHandle handle = nullptr;
  // A failure to create or load sets any to true at once, which skips the loop and so reports a
  // log device. A lookup that returns 0 means the device is in the list.
  bool any = !create(&handle) || load(handle) != 0;
  for (size_t i = 0; i < entries.size() && !any; ++i) any = listed(entries[i].deviceId, handle) == 0;
  release(handle);
  return any;
}

// Kind 4. The log of devices none of which is logged is no failure: there is no log to
// write, which the caller says when it finds none.
int SaveDevicesLog(LogLedgerBinding& ledger, const char* path, std::vector<LogDeviceEntry>* entries) {
  int32_t style = 0;
  if (ledger.output_style != nullptr) ledger.output_style(&style);
  const int32_t count = static_cast<int32_t>(entries->size());
  if (ledger.download_log != nullptr && path != nullptr &&
      ledger.download_log(path, count, entries->data(), style) == 0) {
    return 1;
  }
  // Reached when the download failed or could not be tried. For two devices that are both absent
  // from the log list this returns 1 without a message; if either is listed, the error is shown
  // and the result is 0.
  return AnyLogDevice(ledger.library, *entries) ? Checked(false) : 1;
}

// Works on copies of the caller's slots and takes the count from the copy, so a negative count
// reaches the library as 0. Kinds without a case return 1 with nothing done.
int RunAtOnce(const LogOperationRequest& request, const char* path, LogLedgerBinding& ledger) {
  std::vector<LogDeviceEntry> entries = EntriesOf(request);
  const int32_t count = static_cast<int32_t>(entries.size());
  switch (request.type) {
    case kLogDeleteDevices:
      return Checked(ledger.delete_devices != nullptr && ledger.delete_devices(count, entries.data()) == 0);
    case kLogClearAll:
      return Checked(ledger.clear_all != nullptr && ledger.clear_all() == 0);
    case kLogSaveDevices:
      return SaveDevicesLog(ledger, path, &entries);
    case kLogViewNetwork:
      return ViewLog(ledger.network_log_path, ledger.rewrite_network_log, false);
    case kLogViewLocal:
      return ViewLog(ledger.local_log_path, ledger.rewrite_local_log, true);
    default:
      return 1;
  }
}

}  // namespace

// The pointers are looked up in library, so it has to be declared before them in the class:
// members are initialised in declaration order, not in the order written here. A pointer may be
// null, so callers test it before the call.
LogLedgerBinding::LogLedgerBinding(const char* file_name)
    : library(file_name),
      refresh_all(Bind<Refresh_AllLogDeviceP3_fn>(library, "Refresh_AllLogDeviceP3")),
      add_devices(Bind<Add_LogDevice_C_fn>(library, "Add_LogDevice_C")),
      delete_devices(Bind<Delete_LogDevice_C_fn>(library, "Delete_LogDevice_C")),
      clear_all(Bind<Clear_AllLogDevice_fn>(library, "Clear_AllLogDevice")),
      download_log(Bind<Download_Log_C_fn>(library, "Download_Log_C")),
      output_style(Bind<Get_OutputLogStyle_fn>(library, "Get_OutputLogStyle")),
      network_log_path(Bind<Get_PrintLogURL_fn>(library, "Get_PrintLogURL")),
      log_device_count(Bind<Get_PrintLogNumber_fn>(library, "Get_PrintLogNumber")),
      rewrite_network_log(Bind<Rewrite_NetworkLogfile_fn>(library, "Rewrite_NetworkLogfile")),
      rewrite_local_log(Bind<Rewrite_TallyLogfile_fn>(library, "Rewrite_TallyLogfile")),
      send_settings(Bind<Get_LogParams_SendTab_fn>(library, "Get_LogParams_SendTab")),
      local_log_path(Bind<Get_QMTallywayLogURL_fn>(library, "Get_QMTallywayLogURL")) {}

// A mail is expected only when server, sender and recipient are filled in and at least one of its
// report flags is set. With server, sender and the CSV recipient set and only list_csv on, csv is
// true and xml is false. If the settings cannot be read, both stay at their defaults.
ReportMails ReadReportMails(const LogLedgerBinding& ledger) {
  ReportMails mails;
  if (ledger.send_settings == nullptr) return mails;
  int32_t port = 0;
  char csv_to[kSendTabText] = {}, server[kSendTabText] = {}, from[kSendTabText] = {}, xml_to[kSendTabText] = {};
  uint8_t network_csv = 0, local_csv = 0, list_csv = 0, network_xml = 0, local_xml = 0;
  if (ledger.send_settings(&port, csv_to, server, from, &network_csv, &local_csv, &list_csv, &network_xml,
                           &local_xml, xml_to) != 0) {
    return mails;
  }
  const bool mail_server = server[0] != '\0' && from[0] != '\0';
  mails.csv = mail_server && csv_to[0] != '\0' && (network_csv != 0 || local_csv != 0 || list_csv != 0);
  mails.xml = mail_server && xml_to[0] != '\0' && (network_xml != 0 || local_xml != 0);
  return mails;
}

CLogProgressDlg::CLogProgressDlg() = default;

// alive_ goes false first so that a close still in the queue does nothing; the join is needed
// because destroying a joinable std::thread ends the program.
CLogProgressDlg::~CLogProgressDlg() {
  *alive_ = false;
  if (worker_.joinable()) worker_.join();
}

int CLogProgressDlg::RunOperation(const LogOperationRequest* request, const char* path) {
  // Declared before the dialog, so it is destroyed after it: the dialog's destructor joins the
  // worker, which calls through these pointers.
  LogLedgerBinding ledger(kLedgerFile);
  if (!ledger.Loaded()) return -1;
  if (request != nullptr && request->type != kLogRefreshAll && request->type != kLogAddDevices) {
    return RunAtOnce(*request, path, ledger);
  }
  CLogProgressDlg dialog;
  const ReportMails mails =
      request != nullptr && request->type == kLogRefreshAll ? ReadReportMails(ledger) : ReportMails{};
  dialog.Prepare(request, &ledger, mails);
  return winkit::RunModal(dialog);
}

// Has to run before the dialog is shown. Both pointers are borrowed and must stay valid until the
// worker has ended; timer_ is set up with the mail stages to go through.
void CLogProgressDlg::Prepare(const LogOperationRequest* request, LogLedgerBinding* ledger, ReportMails mails) {
  request_ = request;
  ledger_ = ledger;
  timer_ = LogProgressTimer(mails.csv, mails.xml);
}

std::u16string CLogProgressDlg::StatusText() const {
  return state.status_id.empty() ? std::u16string() : winkit::GetCatalogString(state.status_id.c_str());
}

ProgressWindow CLogProgressDlg::Window() const {
  ProgressWindow shown;
  shown.title = title;
  shown.status = StatusText();
  shown.range_max = state.range_max;
  shown.position = state.position;
  shown.cancel_enabled = state.cancel_enabled;
  shown.cancel_text = cancel_text;
  shown.busy = state.busy;
  return shown;
}

void CLogProgressDlg::OnInitDialog() {
  cancel_text = winkit::GetCatalogString("MES000000101");
  if (request_ == nullptr) {
    StateChanged();
    return;
  }
  title.clear();
  if (request_->type == kLogAddDevices) state.status_id = "PRO000170001";
  if (request_->type == kLogRefreshAll) {
    state.status_id = "MES010010046";
    if (ledger_ != nullptr && ledger_->log_device_count != nullptr && ledger_->log_device_count() == 0) {
      state.cancel_enabled = false;
    }
  }
  state.range_max = 0;
  state.position = 0;
  StartWorker();
  Timers().SetTimer(timer_.timer_id(), kLogProgressTickMs);
  timer_running_ = true;
  StateChanged();
}

void CLogProgressDlg::StartWorker() {
  // Reset before the thread starts; done afterwards, it could wipe out the worker's own true and
  // leave FinishRun waiting.
  worker_ended_.store(false);
  worker_ = std::thread([this] { WorkerBody(); });
}

void CLogProgressDlg::WorkerBody() {
  bool existed = false;
  // Created before the library call and held through the closing delay, so that OnTimer can find
  // the block while the operation runs and read its final state.
  plat::SharedBlock* block = plat::CreateSharedBlock(names::kLogStatusBlock, sizeof(LogStatusBlock), &existed);
  // Character classes of the system's locale for the log manager's text handling.
  locale_t system_ctype = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  locale_t previous = system_ctype != static_cast<locale_t>(0) ? uselocale(system_ctype) : static_cast<locale_t>(0);
  if (ledger_ != nullptr && request_ != nullptr) {
    if (request_->type == kLogRefreshAll && ledger_->refresh_all != nullptr) {
      ledger_->refresh_all();
    } else if (request_->type == kLogAddDevices && ledger_->add_devices != nullptr) {
      std::vector<LogDeviceEntry> entries = EntriesOf(*request_);
      ledger_->add_devices(static_cast<int32_t>(entries.size()), entries.data());
    }
  }
  // The thread's earlier locale goes back first, because a locale must not be freed while a thread
  // uses it.
  if (previous != static_cast<locale_t>(0)) uselocale(previous);
  if (system_ctype != static_cast<locale_t>(0)) freelocale(system_ctype);
  std::this_thread::sleep_for(kCloseDelay);
  // The posted call may run after the dialog is gone, so it holds a weak reference to alive_ and
  // checks the flag before touching the dialog.
  std::weak_ptr<bool> alive = alive_;
  winkit::PostToWindowThread([this, alive] {
    if (auto still = alive.lock(); still && *still) OnClose();
  });
  if (block != nullptr) plat::CloseSharedBlock(block);
  worker_ended_.store(true);
}

void CLogProgressDlg::OnTimer(int id) {
  if (!timer_running_ || id != timer_.timer_id() || finishing_) return;
  Timers().KillTimer(id);
  timer_running_ = false;
  LogStatusBlock status{};
  const LogBlockRead read = ReadLogStatusBlock(names::kLogStatusBlock, &status);
  // The worker counts as running until the OK path has waited for it.
  if (timer_.Tick(worker_.joinable(), read, status, &state) == LogProgressTimer::Action::kCancelAndClose) {
    OnClose();
    return;
  }
  // The timer is armed again after each tick, under the id that Tick may have changed when a stage
  // ended.
  Timers().SetTimer(timer_.timer_id(), kLogProgressTickMs);
  timer_running_ = true;
  StateChanged();
}

// Waits for the worker without setting the cancel byte, unlike OnClose.
bool CLogProgressDlg::OnOk() {
  FinishRun();
  return true;
}

void CLogProgressDlg::OnCancel() {
  winkit::BusyCursor busy;
  OnClose();
}

// Serves the normal end as well, posted by the worker, so the cancel byte is requested then too.
void CLogProgressDlg::OnClose() {
  if (finishing_ || Ended()) return;
  if (request_ != nullptr) RequestLogCancel(names::kLogStatusBlock, names::kLogStatusLock);
  FinishRun();
}

void CLogProgressDlg::FinishRun() {
  if (finishing_ || Ended()) return;
  // Set before the wait, because window events are still handled during WaitModal and a timer
  // tick, a cancel or the posted close could come in again.
  finishing_ = true;
  if (timer_running_) Timers().KillTimer(timer_.timer_id());
  timer_running_ = false;
  // The log manager stops at its next look at the cancel byte; the windows keep painting.
  if (worker_.joinable()) winkit::WaitModal([this] { return worker_ended_.load(); });
  if (worker_.joinable()) worker_.join();
  EndDialog(winkit::IDOK);
}

}  // namespace fleetdesk
