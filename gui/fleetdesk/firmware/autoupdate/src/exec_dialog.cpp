/*
 * Runs the jobs of an update between the window thread, which owns rows and counters, and one
 * worker thread per device. OnInitDialog builds the jobs, binds the transfer and starts the first
 * devices; a worker takes its files in turn through reachability, update setting, size query,
 * download, send and restart wait. Workers post status codes, and OnStatus starts the next device
 * after a finished one until EndOfRun joins the threads and deletes the downloads. download_lock_
 * covers size queries and download bookkeeping, send_lock_ admits one transfer at a time, and a
 * stop sets cancel_ and cancel_byte_ together.
 */
#include "fleetdesk/firmware/autoupdate/exec_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/firmware/autoupdate/error_report.h"
#include "fleetdesk/firmware/autoupdate/service_client.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "common/device_record.h"
#include "common/http_download_progress.h"
#include "common/interface_mac.h"
#include "common/shared_names.h"
#include "fleetdesk/snmp_access.h"
#include "common/locks.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/firmware/autoupdate/firmware_table.h"
#include "platform/files.h"
#include "platform/icmp_echo.h"
#include "platform/name_lookup.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "platform/program_result.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "snmp_binding/interface_answer.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk::autofirm {

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::u16string Text(const char* id) { return winkit::GetCatalogString(id); }

// -1 for a file that cannot be examined, which matches no announced size, as those are zero or
// more.
int64_t SizeOfFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

std::u16string FailedWith(const char* reason) {
  return winkit::FormatText(Text("MES000161115"), {Text(reason)});
}

}  // namespace

ExecWaits DefaultExecWaits() {
  ExecWaits waits;
  if (const char* fast = std::getenv("PELORIN_AUTOFIRM_FAST_WAITS"); fast != nullptr && *fast == '1') {
    waits.resolve_limit_ms = 6000;
    waits.resolve_retry_ms = 50;
    waits.ping_retry_ms = 50;
    waits.ping_timeout_ms = 200;
    waits.pollstat_limit_ms = 6000;
    waits.pollstat_step_ms = 20;
    waits.restart_extra_ms = 0;
    waits.restart_step_ms = 50;
  }
  return waits;
}

std::string SafeLocalName(const std::string& path) {
  std::string name = path;
  if (const size_t query = name.find_first_of("?#"); query != std::string::npos) name.resize(query);
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  std::string safe;
  for (char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
    safe += kept ? c : '_';
  }
  // The end is kept rather than the start, so the extension survives. With the seven characters
  // DownloadFirmwarePerFile puts in front, the name has at most 207.
  if (safe.size() > 200) safe = safe.substr(safe.size() - 200);
  // A name of dots alone would name a folder.
  if (safe.find_first_not_of('.') == std::string::npos) safe = "firmware.bin";
  return safe;
}

CAutoFirmLoadExecDlg::CAutoFirmLoadExecDlg(const CAutoFirmLoad& from, int inspect_mode)
    : inspect(inspect_mode), token_(std::make_shared<CAutoFirmLoadExecDlg*>(this)) {
  ShareContainers(from);
  password = from.password;
  password_given = from.password_given;
  plain_http = from.plain_http;
}

// The order matters. Dropping the token first turns statuses still in the queue into no-ops. The
// stop flags come before the joins, because a worker may be waiting in UpdateRecord for this very
// thread and leaves that loop through cancel_. EndOfRun is called here since the finish statuses
// no longer arrive, and it writes to the progress block, so the block is closed after it. The
// password is overwritten once no worker can still send with it.
CAutoFirmLoadExecDlg::~CAutoFirmLoadExecDlg() {
  token_.reset();
  cancel_ = 1;
  cancel_byte_ = 1;
  for (auto& job : device_jobs_) {
    if (job->worker.joinable()) job->worker.join();
  }
  if (!state.over && started_ > 0) EndOfRun();
  if (progress_block_ != nullptr) plat::CloseSharedBlock(progress_block_);
  password.assign(password.size(), '\0');
}

void CAutoFirmLoadExecDlg::OnInitDialog() {
  state.title = Text("PRO000020420");
  state.progress_label = Text("PRO000161122");
  state.export_text = Text("MES000080112");
  state.button_text = Text("MES000161111");
  state.export_enabled = false;
  state.list = {};
  const std::pair<const char*, int> columns[] = {
      {"MES000001007", 150}, {"MES000001002", 120}, {"MES000001004", 90}, {"MES000001009", 100},
      {"MES000001011", 100}, {"MES000070034", 100}, {"MES000230007", 50}, {"MES000230008", 100},
      {"MES000230009", 100}};
  for (const auto& [id, width] : columns) state.list.columns.push_back({Text(id), width});
  // Nothing has been started when this fails, so the jobs can be dropped at once and the dialog
  // ended.
  if (!BuildJobs() || !BindResources()) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONERROR);
    file_jobs_.clear();
    device_jobs_.clear();
    EndDialog(winkit::IDCANCEL);
    return;
  }
  state.progress_text = winkit::FormatText(Text("PRO000100033"), {1, total_});
  state.range = total_;
  state.position = 0;
  StateChanged();
  if (!run_workers) return;
  while (started_ < total_ && started_ < max_workers) StartDeviceJob();
  // Without devices no finish status will come, so the run has to be ended here or the dialog
  // could not close.
  if (total_ == 0) EndOfRun();
}

// Makes a device job for each selected device with files, and a file job with a row for each newer
// file whose firmware id is in the category list. The jobs point into the devices and their files,
// so neither vector may grow or shrink during the run.
bool CAutoFirmLoadExecDlg::BuildJobs() {
  if (devices == nullptr || categories == nullptr) return false;
  for (AutoFirmDeviceInfo& device : *devices) {
    if (device.selected == 0 || device.files.empty()) continue;
    auto device_job = std::make_unique<DeviceUpdateJob>();
    for (FirmwareFileInfo& file : device.files) {
      if (file.version_check != kVersionNewer) continue;
      // One job per file: a second category of the same firmware id would send it twice.
      for (const auto& [firmware_id, restart_time] : *categories) {
        if (firmware_id != file.firmware_id) continue;
        const int row = static_cast<int>(file_jobs_.size());
        // The restart time comes from the matching category, not from the file.
        file_jobs_.push_back(std::make_unique<FirmwareJob>(FirmwareJob{&device, &file, restart_time, row}));
        device_job->jobs.push_back(file_jobs_.back().get());
        state.list.AddItem({winkit::Widen(device.model_name), winkit::Widen(device.node_name),
                            winkit::Widen(device.ipv4), winkit::Widen(device.list_text9),
                            winkit::Widen(device.list_text11), Text("PRO000100020"),
                            winkit::Widen(file.firmware_id), winkit::Widen(file.current_version),
                            winkit::Widen(file.latest_version)},
                           row);
        break;
      }
    }
    // Added even when no file qualified: the device then still counts in the total, and
    // StartDeviceJob finishes it at once.
    device_jobs_.push_back(std::move(device_job));
  }
  // Two slots a job: row 3 uses index 6 for the total and 7 for the bytes sent. Sized once before
  // the workers start, because the transfer receives raw pointers into the vector.
  progress.assign(file_jobs_.size() * 2, 0);
  total_ = static_cast<int>(device_jobs_.size());
  return true;
}

// Creates the shared progress block and finds the transfer function. A transfer set through
// UseFirmwareTransfer before OnInitDialog is replaced here.
bool CAutoFirmLoadExecDlg::BindResources() {
  bool existed = false;
  progress_block_ = plat::CreateSharedBlock(names::kHttpDownloadProgressBlock, sizeof(HttpDownloadProgress), &existed);
  if (progress_block_ == nullptr) {
    AutoFirmTrace(kTraceFlow, "%s Error OnInitDialog : shared memory\n");
    return false;
  }
  download_progress_ = static_cast<HttpDownloadProgress*>(plat::BlockData(progress_block_));
  // The block has a name and may have existed already, so old contents are cleared.
  std::memset(download_progress_, 0, sizeof *download_progress_);
  // Kept as a member: load_firmware_put_ points into this library and is valid only while it stays
  // loaded.
  opsbridge_ = std::make_unique<ModuleHandle>("opsbridge.dll");
  load_firmware_put_ = opsbridge_->Get<PFN_Load_FirmwarePUT>("Load_FirmwarePUT");
  if (load_firmware_put_ == nullptr || !LoadSNMPLibrary()) {
    AutoFirmTrace(kTraceFlow, "%s Error OnInitDialog : Error LoadDLL\n");
    return false;
  }
  return true;
}

// Takes the next device in list order. Called on the window thread, so started_ and running_ need
// no lock.
void CAutoFirmLoadExecDlg::StartDeviceJob() {
  DeviceUpdateJob* job = device_jobs_[static_cast<size_t>(started_++)].get();
  AutoFirmTrace(kTraceFlow, "%s ExecThread Start\n");
  ++running_;
  most_workers_at_once = std::max(most_workers_at_once, running_);
  if (job->jobs.empty()) {
    // A device without file jobs gets no thread, but its finish is posted like a worker's, so
    // OnStatus counts it and starts the next device in the same way.
    Post(kJobDeviceFinished, nullptr);
    return;
  }
  job->worker = std::thread([this, job] { ExecThread(job); });
}

// Hands a status to the window thread. The posted function holds a weak reference to the token, so
// a status that runs after the dialog is gone does nothing. The job pointer stays valid as long as
// the dialog, which owns the jobs.
void CAutoFirmLoadExecDlg::Post(int code, FirmwareJob* job) {
  std::weak_ptr<CAutoFirmLoadExecDlg*> weak = token_;
  winkit::PostToWindowThread([weak, code, job] {
    if (auto dialog = weak.lock()) (*dialog)->OnStatus(code, job);
  });
}

// Sleeps in slices of at most 10 ms so that a stop is noticed quickly: 25 ms are slept as 10, 10
// and 5. False means the run was stopped, also when that happened during the last slice.
bool CAutoFirmLoadExecDlg::WaitUnlessCancelled(int ms) const {
  for (int waited = 0; waited < ms; waited += 10) {
    if (cancel_) return false;
    Sleep(std::min(10, ms - waited));
  }
  return !cancel_;
}

// The body of a worker. A file that fails ends its own row and the loop goes on to the device's
// next file. After a stop the remaining files still pass through the loop, so that their rows and
// the report show them as cancelled.
void CAutoFirmLoadExecDlg::ExecThread(DeviceUpdateJob* device_job) {
  for (FirmwareJob* job : device_job->jobs) {
    AutoFirmDeviceInfo& device = *job->device;
    FirmwareFileInfo& file = *job->file;
    AutoFirmTrace(kTraceDetail, "%s Index %d %s %s\n", job->row, device.node_name.c_str(), device.ipv4.c_str());
    AutoFirmTrace(kTraceDetail, "%s  FirmID %s\n", file.firmware_id.c_str());
    AutoFirmTrace(kTraceDetail, "%s  File %s\n", file.path.c_str());
    if (cancel_) {
      file.result = kFileCancelled;
      Post(kJobCancelled, job);
      continue;
    }
    Post(kJobWorking, job);
    if (device.reachability_check != 0) {
      int replies = 0;
      for (int attempt = 0; attempt < 4 && replies == 0; ++attempt) {
        PingDevice(device.ipv4, &replies);
        if (replies == 0) WaitUnlessCancelled(1000 * waits.ping_timeout_ms / 1000);
      }
      // Four pings without a reply may mean that the device came back under another address, so
      // its name is looked up before it is given up.
      if (replies == 0 && ExecNameResolution(&device) == 0) {
        file.result = kFileUnreachable;
        AutoFirmTrace(kTraceFlow, "%s Device %s can not be reached\n", device.node_name.c_str());
        Post(cancel_ ? kJobCancelled : kJobUnreachable, job);
        continue;
      }
    }
    // From the second file on, the device is pinged first: it may still be restarting from the
    // file before, or have changed its address.
    device.reachability_check = 1;
    if (!IsFirmwareUpdateEnabled(device.device_id, device.ipv4)) {
      file.result = kFileUpdateOff;
      AutoFirmTrace(kTraceFlow, "%s SendFirmwarePerFile END : FirmwareUpdate Disabled\n");
      Post(kJobUpdateOff, job);
      continue;
    }
    int sent = -1;
    DoUpdatePerFile(job, &sent);
    // DoUpdatePerFile has already posted the row's final state here, and without a successful send
    // there is no restart to wait for.
    if (sent != 0) continue;
    const int wait_ms = job->restart_time + waits.restart_extra_ms;
    AutoFirmTrace(kTraceFlow, "%s WaitForRestart %d\n", wait_ms);
    Post(kJobWorking, job);
    // One step for each second of the wait, at least one: a restart time of 180000 ms plus 60000
    // gives 240 steps of restart_step_ms. Shortened test waits change the length of a step, not
    // how many the restart time adds.
    const int seconds = std::max(1, wait_ms / 1000);
    bool cancelled = false;
    for (int i = 0; i < seconds && !cancelled; ++i) cancelled = !WaitUnlessCancelled(waits.restart_step_ms);
    if (cancelled) {
      file.result = kFileCancelled;
      Post(kJobCancelled, job);
    } else {
      Post(kJobDone, job);
    }
  }
  AutoFirmTrace(kTraceFlow, cancel_ ? "%s ExecThread END : Canceled\n" : "%s ExecThread END\n");
  // Posted on a stop as well, since the run ends only when this status has come for every device.
  // It is the worker's last act, so the join in EndOfRun is short.
  Post(kJobDeviceFinished, nullptr);
}

// A lookup that adds nothing to the map, so workers can use it at the same time. Null for a path
// that is not in the map.
FirmwareDownloadEntry* CAutoFirmLoadExecDlg::EntryOf(const std::string& path) {
  if (result_map == nullptr) return nullptr;
  auto it = result_map->find(path);
  return it == result_map->end() ? nullptr : &it->second;
}

// Takes one file from the size query to the send and posts the row state on the way. *send_outcome
// is written only when a send was tried; the earlier exits leave the caller's -1, which ExecThread
// takes as "not sent".
void CAutoFirmLoadExecDlg::DoUpdatePerFile(FirmwareJob* job, int* send_outcome) {
  FirmwareFileInfo& file = *job->file;
  if (download_progress_ != nullptr) {
    std::lock_guard<std::mutex> hold(download_lock_);
    // Not after a stop, since clearing the block would also reset its abort member.
    if (!cancel_) std::memset(download_progress_, 0, sizeof *download_progress_);
  }
  AutoFirmTrace(kTraceDetail, "%s GetFileSizePerFile %s\n", file.path.c_str());
  FirmwareDownloadEntry* entry = EntryOf(file.path);
  int http = 0;
  bool already = false;
  {
    // One size query per file for the whole run: the first job asks, the others take it.
    std::lock_guard<std::mutex> hold(download_lock_);
    already = entry != nullptr && entry->state == kDownloadDone;
    if (already) {
      http = kFileDownloadOk;
      AutoFirmTrace(kTraceDetail, "%s GetFileSizePerFile Already downloaded\n");
    } else if (entry != nullptr && entry->state == kDownloadSizeKnown) {
      http = kFileDownloadOk;
      file.result = kFileDownloadOk;
    } else if (entry != nullptr) {
      // Runs with the lock held, so another job of the same file waits and then finds the size
      // known. After a failed query or download the next job asks again, but a recorded download
      // failure still stands and no second download follows.
      http = ExecStub(true, file.path, entry);
      file.result = http;
      if (http != kFileDownloadOk) {
        AutoFirmTrace(kTraceDetail, "%s GetFileSizePerFile GetSize Error %d\n", http);
      }
    }
  }
  if (!already && cancel_) {
    AutoFirmTrace(kTraceDetail, "%s GetFileSizePerFile Canceled\n");
    file.result = kFileCancelled;
    Post(kJobCancelled, job);
    return;
  }
  // Also the way out for a path without an entry, for which http stayed 0; from here on entry is
  // not null.
  if (http != kFileDownloadOk) {
    AutoFirmTrace(kTraceFlow, "%s GetFileSizePerFile Error %s %s\n", file.firmware_id.c_str(), file.path.c_str());
    Post(kJobNoFile, job);
    return;
  }
  Post(kJobDownloading, job);
  int downloaded = kFileDownloadOk;
  if (!DownloadFirmwarePerFile(job, entry, &downloaded)) {
    file.result = kFileCancelled;
    AutoFirmTrace(kTraceFlow, "%s SendFirmwarePerFile END : Canceled\n");
    Post(kJobCancelled, job);
    return;
  }
  int entry_state = kDownloadNew;
  {
    std::lock_guard<std::mutex> hold(download_lock_);
    entry_state = entry->state;
  }
  if (downloaded != kFileDownloadOk || entry_state != kDownloadDone) {
    AutoFirmTrace(kTraceFlow, "%s DownloadFirmwarePerFile Error %d\n", downloaded);
    Post(kJobNoFile, job);
    return;
  }
  // Held through the send and the report to the service, and released on return. The restart wait
  // in ExecThread comes after that, so another device can be sent to meanwhile.
  std::lock_guard<std::mutex> send(send_lock_);
  AutoFirmTrace(kTraceDetail, "%s lock(true)\n");
  Post(kJobSending, job);
  const int result = SendFirmwarePerFile(job->device, entry, job->row);
  file.result = result;
  *send_outcome = result;
  if (result != 0) {
    // A failed transfer may stop short of the total, so the sent slot is filled up to the file's
    // size.
    progress[static_cast<size_t>(job->row) * 2 + 1] = entry->size;
    Post(kJobSendFailed, job);
  } else {
    // The report's failure is traced only: the device has its firmware, so the restart
    // wait and the done row follow as after any successful send.
    const int reported = SendXML({file.firmware_id, file.latest_version}, inspect, kLogUpdated, 0, job->device);
    if (reported != 0) AutoFirmTrace(kTraceFlow, "%s Error LOG '0' Send status=%d\n", job->device->status);
  }
  AutoFirmTrace(kTraceDetail, "%s lock(false)\n");
}

// Downloads a path once for the run. The first job adds a record with state 0 and runs the stub;
// the others poll that record until its state is 1 and take over its result. The return value is
// false only for a stop; a failed download returns true with the reason in *http_outcome.
bool CAutoFirmLoadExecDlg::DownloadFirmwarePerFile(FirmwareJob* job, FirmwareDownloadEntry* entry, int* http_outcome) {
  *http_outcome = kFileDownloadOk;
  if (entry == nullptr) return true;
  FirmwareFileInfo& file = *job->file;
  AutoFirmTrace(kTraceDetail, "%s DownloadFirmwarePerFile File %s\n", entry->path.c_str());
  {
    std::lock_guard<std::mutex> hold(download_lock_);
    if (entry->state == kDownloadDone) {
      progress[static_cast<size_t>(job->row) * 2] = entry->size;
      if (download_progress_ != nullptr) download_progress_->total = entry->size;
      AutoFirmTrace(kTraceDetail, "%s DownloadFirmwarePerFile Already downloaded\n");
      return true;
    }
  }
  const std::string name = SafeLocalName(entry->path);
  for (int waited = 0;; waited += 10) {
    std::unique_lock<std::mutex> hold(download_lock_);
    auto record = std::find_if(downloads_.begin(), downloads_.end(),
                               [&](const DownloadShareRecord& r) { return r.path == entry->path; });
    if (record == downloads_.end()) {
      // This job downloads: reserve a new local file under a fresh name.
      std::string local;
      for (int attempt = 0; local.empty() && attempt < 1000; ++attempt) {
        uint32_t tick = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() / 1000000) &
                        0xFFFF;
        if (tick == 0) tick = 1;
        char prefix[16];
        // The prefix is "AF$" and four hex digits counted up with each attempt: tick 1a2b gives
        // AF$1a2b, then AF$1a2c, and ffff wraps to 0000. O_EXCL below makes an existing file a
        // failure, so no other file is ever reused.
        std::snprintf(prefix, sizeof prefix, "AF$%04x", (tick + static_cast<uint32_t>(attempt)) & 0xFFFF);
        const std::string candidate = plat::TempFolder() + prefix + name;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
          AutoFirmTrace(kTraceDetail, "%s Create download file failed: GetLastError = %d\n", errno);
          continue;
        }
        ::close(fd);
        local = candidate;
      }
      entry->local_file = local;
      const int32_t expected = entry->size;
      // The record goes in before the lock is released, otherwise a second job could start the
      // same download.
      downloads_.push_back({entry->path, local, 0, -1, kDownloadFailed, expected});
      hold.unlock();
      // The stub works on a copy, because ExecStub changes size and state on failure and the lock
      // is not held while it runs.
      FirmwareDownloadEntry work = *entry;
      int outcome = local.empty() ? kStubFilesUnusable : ExecStub(false, entry->path, &work);
      // Only the file of the size announced before the download is sent.
      if (outcome == kFileDownloadOk && SizeOfFile(local) != static_cast<int64_t>(expected)) {
        AutoFirmTrace(kTraceFlow, "%s DownloadFirmwarePerFile size differs\n");
        outcome = kFileSizeMismatch;
      }
      file.result = outcome;
      *http_outcome = outcome;
      hold.lock();
      entry->state = outcome == kFileDownloadOk ? kDownloadDone : kDownloadFailed;
      if (outcome != kFileDownloadOk) {
        // The record keeps the announced size, while the entry drops to 0 so that the row's total
        // shows nothing to send.
        entry->size = 0;
        AutoFirmTrace(kTraceDetail, "%s GetFileSizePerFile Download Error %d\n", outcome);
      }
      for (DownloadShareRecord& r : downloads_) {
        if (r.path == entry->path) r = {r.path, local, 1, outcome, entry->state, expected};
      }
      break;
    }
    // The download is over, well or badly: a later job takes the recorded outcome and does not try
    // again.
    if (record->state == 1) {
      file.result = record->result;
      *http_outcome = record->result;
      entry->state = record->entry_state;
      entry->local_file = record->local_file;
      break;
    }
    // Released before sleeping, since the downloading job needs the lock to store its outcome. A
    // round counts 10 ms, so the limit of 1800000 ms is reached after 180000 rounds.
    hold.unlock();
    // Another job downloads the same file.
    if (cancel_ || waited >= waits.shared_download_limit_ms) {
      *http_outcome = kStubFilesUnusable;
      break;
    }
    Sleep(10);
  }
  progress[static_cast<size_t>(job->row) * 2] = entry->size;
  return cancel_ == 0;
}

// Runs autoflash.exe with the name of a request file as its argument. The request has three lines:
// the verb SIZE or DOWNLOAD, the address, and the file to write to. Returns kFileDownloadOk (200)
// on success, otherwise the stub's result, -99 when it could not be started or -1 when a file
// could not be used. On a failed result the entry's size and state are reset, so a caller with a
// shared entry must hold the lock.
int CAutoFirmLoadExecDlg::ExecStub(bool size_request, const std::string& path, FirmwareDownloadEntry* entry) {
  AutoFirmTrace(kTraceDetail, "%s ExecStub \n");
  const std::string request = MakeTempFileName("AF");
  const std::string result_file = size_request ? MakeTempFileName("AF") : std::string();
  std::string text = size_request ? "SIZE\n" + path + "\n" + result_file + "\n"
                                  : "DOWNLOAD\n" + path + "\n" + entry->local_file + "\n";
  if (request.empty() || (size_request && result_file.empty()) ||
      plat::ReplaceFileContents(request, text) != 0) {
    winkit::ShowTextMessage(Text("MES000161113") + u" : " + winkit::Widen(std::strerror(errno)),
                            winkit::MB_OK | winkit::MB_ICONWARNING, "MES000161113");
    if (!request.empty()) std::remove(request.c_str());
    if (!result_file.empty()) std::remove(result_file.c_str());
    return kStubFilesUnusable;
  }
  int32_t outcome = kStubNotStarted;
  plat::ProcessHandle stub;
  if (plat::StartProcess({"autoflash.exe", request}, &stub, true) != 0) {
    AutoFirmTrace(kTraceFlow, "%s ExecStub Error : Can not create stub process\n");
  } else {
    int exit_code = 0;
    plat::WaitProcess(&stub, -1, &exit_code);
    if (!plat::ReadProgramResult(request, exit_code, &outcome)) outcome = kStubFilesUnusable;
  }
  if (outcome != kFileDownloadOk) {
    entry->size = 0;
    entry->state = kDownloadSizeFailed;
  } else if (size_request) {
    std::FILE* in = std::fopen(result_file.c_str(), "r");
    if (in == nullptr) {
      AutoFirmTrace(kTraceFlow, "%s ExecStub Error : CFileException %s\n", result_file.c_str());
      outcome = kStubFilesUnusable;
    } else {
      char line[64] = {};
      long size = 0;
      // The result must be a line holding just "SIZE", then the number: "SIZE" and "1048576" give
      // 1048576. Another first line, a missing number or a negative one gives size 0.
      if (std::fgets(line, sizeof line, in) != nullptr && std::strncmp(line, "SIZE", 4) == 0 &&
          (line[4] == '\n' || line[4] == '\r' || line[4] == '\0') && std::fgets(line, sizeof line, in) != nullptr) {
        size = std::strtol(line, nullptr, 10);
      }
      std::fclose(in);
      // A size beyond what the transfer counts cannot be sent.
      entry->size = size > 0 && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
      entry->state = kDownloadSizeKnown;
    }
  }
  if (!result_file.empty()) std::remove(result_file.c_str());
  std::remove(request.c_str());
  AutoFirmTrace(kTraceDetail, "%s ExecStub END : exitCode=%d\n", outcome);
  return outcome;
}

// Sends one downloaded file and settles which password the device takes. password_mode 0 means not
// known yet, 1 that the empty password worked, 2 that the given one did. Once it is known, later
// files of the device use it without a second try.
int CAutoFirmLoadExecDlg::SendFirmwarePerFile(AutoFirmDeviceInfo* device, FirmwareDownloadEntry* entry, int row) {
  AutoFirmTrace(kTraceDetail, "%s SendFirmwarePerFile IP:\"%s\" Model:\"%s\"\n", device->ipv4.c_str(),
                device->model_name.c_str());
  AutoFirmTrace(kTraceDetail, "%s   Firmware File \"%s\"\n", entry->path.c_str());
  AutoFirmTrace(kTraceDetail, "%s   Local File    \"%s\"\n", entry->local_file.c_str());
  int32_t* total = &progress[static_cast<size_t>(row) * 2];
  int32_t* sent = total + 1;
  auto put = [&](const std::string& secret) {
    return load_firmware_put_(device->device_id.c_str(), secret.c_str(), entry->local_file.c_str(), &cancel_byte_,
                              total, sent);
  };
  int result = 0;
  if (device->password_mode != 0) {
    result = put(device->password_mode == 1 ? std::string() : password);
    AutoFirmTrace(kTraceDetail, "%s Sending to device\n");
  } else {
    AutoFirmTrace(kTraceDetail, "%s Sending to device ...\n");
    result = put(password);
    if (result == 0) {
      device->password_mode = 2;
    } else if (result == 5) {
      AutoFirmTrace(kTraceDetail, "%s Result=%d %s\n", result,
                    winkit::Narrow(winkit::GetCatalogString("PRO000100028", nullptr, true)).c_str());
      // Result 5 is the one failure tried again, this time with an empty password. If the given
      // password was empty already, a second try would be the same call.
      if (!password.empty()) {
        AutoFirmTrace(kTraceDetail, "%s Sending to device (Try NULL)\n");
        result = put(std::string());
        if (result == 0) device->password_mode = 1;
      }
    }
  }
  AutoFirmTrace(kTraceDetail, cancel_ ? "%s SendFirmwarePerFile Canceled\n" : "%s SendFirmwarePerFile END\n");
  return result;
}

// Returns -1 when no socket for the echo could be had, else 0, so a timeout is told by *replies
// staying 0 and not by the return value.
int CAutoFirmLoadExecDlg::PingDevice(const std::string& ipv4, int* replies) {
  static const char kPayload[] = "1234567890abcdefghijklmnopqrstuvwxyz";
  *replies = 0;
  // Without the text's terminator the payload is 36 bytes.
  const plat::EchoResult result = plat::SendIcmpEcho(ipv4, kPayload, sizeof kPayload - 1, waits.ping_timeout_ms);
  if (result == plat::EchoResult::kNoSocket) return -1;
  *replies = result == plat::EchoResult::kAnswered ? 1 : 0;
  return 0;
}

// Decides whether the device answering at a new address is the one the job is for. MAC and serial
// number must both match; no answer, an unreadable table or a different value gives false.
bool CAutoFirmLoadExecDlg::SameDeviceAt(const AutoFirmDeviceInfo& device, const std::string& ipv4) {
  // The device there must be this one: its interface's MAC and its table's serial number.
  SnmpV3Settings profile{};
  const bool have_profile = GetCurrentSnmpProfile(&profile) == 0;
  std::vector<int> modes;
  if (GetSnmpAccessModes(winkit::Widen(device.device_id), have_profile ? &profile : nullptr, 1, &modes, true,
                         false) != 0 || modes.empty()) {
    // Without a list of modes community access is tried alone.
    modes = {0};
  }
  bool mac_matches = false;
  for (int mode : modes) {
    SnmpTarget target;
    target.address = ipv4;
    target.access_mode = mode == 1 ? kAccessSnmpV3 : kAccessCommunity;
    target.v3 = have_profile ? &profile : nullptr;
    // The MAC as discovery and the status check find it: behind a loopback interface 1 too.
    auto get = [&target](const char* oid) {
      std::vector<SNMPVarBind> records{SNMPVarBind(oid, snmpreq::kShowHex, 0)};
      const int result = SnmpGetRequest(target, records, kFamilyIPv4);
      // The negative results count as no answer, which lets the loop below try the next mode; an
      // error reply is an answer and settles the question.
      if (result == 0 && records[0].status == snmpreq::kAnswered) return InterfaceValueOf(records[0]);
      common::InterfaceAnswer failed;
      failed.kind = result < 0 ? common::InterfaceAnswer::Kind::kNoAnswer : common::InterfaceAnswer::Kind::kErrorReply;
      return failed;
    };
    uint8_t mac[common::kMacBytes] = {};
    const common::MacRead read = common::ReadInterfaceMac(get, mac);
    // Silence may come from the wrong access mode, so the next is tried. Whatever else was read is
    // final, match or not.
    if (read == common::MacRead::kNoAnswer) continue;
    mac_matches = read == common::MacRead::kFound && common::MacDigits(mac) == device.mac;
    break;
  }
  if (!mac_matches) return false;
  ModuleHandle opsbridge("opsbridge.dll");
  TableSessionInputs inputs;
  // If the library or the export is not there, the names stay empty and the table query goes on
  // without them.
  if (auto names = opsbridge.Get<PFN_Get_CommunityNames>("Get_CommunityNames")) {
    char write_name[261] = {}, read_name[261] = {};
    names(261, write_name, 261, read_name);
    inputs.write_community = write_name;
    inputs.read_community = read_name;
  }
  inputs.retry_wait = 1;
  inputs.profile = have_profile ? &profile : nullptr;
  std::vector<std::string> lines;
  AutoFirmModelInfo model;
  return GetDeviceInfo(*SnmpEntries(), ipv4, "", &lines, modes, inputs) == kTableRead &&
         ParseFirmwareInfoLines(lines, &model) == kParseOk && model.serial == device.model.serial;
}

// Looks for a device that stopped answering under its name. Returns 1 when it answers at its old
// address or was recognised at a new one, which is then written into the device; 0 when it was not
// found or the run was stopped.
int CAutoFirmLoadExecDlg::ExecNameResolution(AutoFirmDeviceInfo* device) {
  std::vector<std::string> addresses;
  // Counts the pauses, not the time of the lookups: 120000 ms in steps of 5000 make up to 24
  // tries. The ping loop below makes up to 60 in steps of 2000.
  for (int waited = 0; waited < waits.resolve_limit_ms; waited += waits.resolve_retry_ms) {
    if (cancel_) {
      AutoFirmTrace(kTraceFlow, "%s ExecNameResolution Canceled\n");
      return 0;
    }
    if (plat::ResolveIPv4Addresses(device->node_name, "161", &addresses) == 0) break;
    WaitUnlessCancelled(waits.resolve_retry_ms);
  }
  if (addresses.empty()) {
    AutoFirmTrace(kTraceFlow, "%s ExecNameResolution can not resolve : Node \"%s\"\n", device->node_name.c_str());
    return 0;
  }
  for (const std::string& address : addresses) AutoFirmTrace(kTraceDetail, "%s AdapterInfo %s\n", address.c_str());
  // With several addresses there is no telling which one belongs to the device, so none is used.
  if (addresses.size() != 1) {
    AutoFirmTrace(kTraceFlow, "%s Adapter has multiple IP Address\n");
    return 0;
  }
  const std::string address = addresses[0];
  bool answered = false;
  for (int waited = 0; !answered && waited < waits.resolve_limit_ms; waited += waits.ping_retry_ms) {
    if (cancel_) return 0;
    int replies = 0;
    if (PingDevice(address, &replies) != 0) AutoFirmTrace(kTraceDetail, "%s Ping fail\n");
    answered = replies > 0;
    if (!answered) WaitUnlessCancelled(waits.ping_retry_ms);
  }
  if (!answered) {
    AutoFirmTrace(kTraceFlow, "%s Ping for %s fail\n", address.c_str());
    return 0;
  }
  if (address == device->ipv4) return 1;
  // An address may have passed to another device since; without this check that device would be
  // sent the firmware.
  if (!SameDeviceAt(*device, address)) {
    AutoFirmTrace(kTraceFlow, "%s Another device answers at %s\n", address.c_str());
    return 0;
  }
  device->ipv4 = address;
  unsigned parts[4] = {};
  // Only a whole DeviceId ends in the address digits; a bare key has none to replace.
  if (std::sscanf(address.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) == 4 &&
      device->device_id.size() == kDeviceIdLength) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03u%03u%03u%03u", parts[0], parts[1], parts[2], parts[3]);
    device->device_id.replace(device->device_id.size() - 12, 12, digits);
  }
  AutoFirmTrace(kTraceFlow, "%s UpdateRecord for %s\n", address.c_str());
  // The outcome is not used: the job goes on with the new address even if the console's own record
  // could not be renewed.
  UpdateRecord(address);
  return 1;
}

// Has the console discover the device again at its new address, after waiting for a running status
// check. When the wait reaches its limit or the lock cannot be probed, the discovery is started
// anyway.
bool CAutoFirmLoadExecDlg::UpdateRecord(const std::string& ipv4) {
  for (int waited = 0; waited < waits.pollstat_limit_ms; waited += waits.pollstat_step_ms) {
    LockHandle probe = nullptr;
    bool busy = false;
    if (TryCreateMutex(&probe, (std::string(kGlobalLockPrefix) + names::kStatusCheckRunLock).c_str(), &busy) != 0) {
      break;
    }
    // The lock is opened just to learn whether somebody has it, and closed at once so that this
    // probe does not keep others out.
    if (probe != nullptr) Close_MutexHandle(&probe);
    if (!busy) break;
    if (!WaitUnlessCancelled(waits.pollstat_step_ms)) break;
  }
  unsigned parts[4] = {};
  if (std::sscanf(ipv4.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) return false;
  const uint32_t address = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
  // The device-adding run belongs to the window thread (it waits modally there); this
  // worker waits for its outcome, never the other way round.
  auto done = std::make_shared<std::atomic<int>>(-1);
  // The counter is shared because a stopped worker may leave before this function has run; -1
  // stands for no outcome yet.
  winkit::PostToWindowThread([address, done] {
    CAddDevice adder;
    done->store(adder.RunDiscover(address, kDiscoverByAddress, "", "") ? 1 : 0);
  });
  while (done->load() < 0 && !cancel_) Sleep(10);
  if (done->load() != 1) {
    AutoFirmTrace(kTraceFlow, "%s UpdateRecord Error\n");
    return false;
  }
  return true;
}

// Asks the device for its two update settings over SNMP. True when both are the integer 1 or when
// the request ends with result 2; false when no mode gave an answer in three passes, so a silent
// device is not sent to.
bool CAutoFirmLoadExecDlg::IsFirmwareUpdateEnabled(const std::string& device_id, const std::string& ipv4) {
  int32_t retries = 1;
  {
    ModuleHandle prefstore("prefstore.dll");
    if (auto network = prefstore.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings")) network(&retries);
  }
  SnmpV3Settings profile{};
  const bool have_profile = GetCurrentSnmpProfile(&profile) == 0;
  std::vector<int> modes;
  GetSnmpAccessModes(winkit::Widen(device_id), have_profile ? &profile : nullptr, ipv4.empty() ? 0 : 1, &modes, true,
                     false);
  if (SnmpEntries() == nullptr || SnmpEntries()->WinSNMPStartupMG() == 0) {
    AutoFirmTrace(kTraceFlow, "%s Error StartupMG\n");
    return false;
  }
  snmp_started_ = true;
  int last = -1;
  std::vector<SNMPVarBind> records;
  for (int pass = 0; pass < 3 && last != 0; ++pass) {
    for (int mode : modes) {
      // Built anew for each try, because the request writes its answers into the records.
      records = {SNMPVarBind("1.3.6.1.4.1.6947.2.4.3.6947.5.101.1.0", snmpreq::kShowDecimal, 0),
                 SNMPVarBind("1.3.6.1.4.1.6947.2.4.3.6947.5.101.2.0", snmpreq::kShowDecimal, 0)};
      SnmpTarget target;
      target.address = ipv4;
      target.access_mode = mode == 1 ? kAccessSnmpV3 : kAccessCommunity;
      target.v3 = have_profile ? &profile : nullptr;
      target.timeout = 200;
      target.retries = retries;
      last = SnmpGetRequest(target, records, kFamilyIPv4);
      // Results 0 and 2 end the modes and, through last, the passes too or leave the final
      // judgement to the lines below.
      if (last == 0 || last == 2) break;
    }
  }
  if (last == 2) return true;
  return last == 0 && records.size() == 2 && records[0].type == 2 && records[0].integerValue == 1 &&
         records[1].type == 2 && records[1].integerValue == 1;
}

// Finds the row by the number stored with the item, not by its position in the list. Text 5 is the
// state column.
void CAutoFirmLoadExecDlg::SetRowState(int row, const std::u16string& text) {
  const int item = state.list.FindData(row);
  if (item >= 0 && state.list.items[item].texts.size() > 5) state.list.items[item].texts[5] = text;
}

// Runs on the window thread. A status with a job changes that job's row; the finish of a device
// comes without a job and moves the counters, so rows and counters need no lock.
void CAutoFirmLoadExecDlg::OnStatus(int code, FirmwareJob* job) {
  if (job != nullptr) {
    std::u16string text;
    switch (code) {
      case kJobCouldNotRun: text = Text("PRO000000100"); break;
      case kJobUnreachable: text = FailedWith("MES000161112"); break;
      case kJobNoFile: text = FailedWith("MES000230012"); break;
      case kJobUpdateOff: text = FailedWith("PRO000000112"); break;
      case kJobWorking: text = Text("PRO000100020"); break;
      case kJobDownloading: text = Text("MES000210203"); break;
      case kJobSending: text = Text("MES000210204"); break;
      case kJobSendFailed:
        text = FirmwareSendResultText(job->file->result);
        AutoFirmTrace(kTraceDetail, "%s Result=%d %s\n", job->file->result,
                      winkit::Narrow(text).c_str());
        break;
      case kJobDone: text = Text("MES000161110"); break;
      case kJobCancelled: text = Text("PRO000100030"); break;
      default: break;
    }
    if (!text.empty()) SetRowState(job->row, text);
  }
  if (code == kJobDeviceFinished) {
    ++finished_;
    --running_;
    state.position = finished_;
    // Shows the device now being worked on: after the first of three it gives 2 and 3, and min
    // keeps the last at 3 and 3.
    state.progress_text = winkit::FormatText(Text("PRO000100033"), {std::min(finished_ + 1, total_), total_});
    // One finish starts one device, which keeps the number of workers at its limit. Devices are
    // started after a stop as well: their workers mark the files cancelled, and finished_ can
    // reach total_.
    if (started_ < total_) StartDeviceJob();
    if (finished_ >= total_) EndOfRun();
  }
  StateChanged();
}

// Closes the run once, from the last finish status, from OnInitDialog without devices, or from the
// destructor. The flag at the top makes a further call harmless.
void CAutoFirmLoadExecDlg::EndOfRun() {
  if (state.over) return;
  state.over = true;
  if (download_progress_ != nullptr) download_progress_->abort = 1;
  if (snmp_started_ && SnmpEntries() != nullptr) SnmpEntries()->WinSNMPCleanupMG();
  // Joined before the files are deleted and the entries reset, so that no worker still uses them.
  for (auto& job : device_jobs_) {
    if (job->worker.joinable()) job->worker.join();
  }
  // Every downloaded file goes, whatever became of its sends.
  if (result_map != nullptr) {
    for (auto& [path, entry] : *result_map) {
      if (entry.local_file.empty()) continue;
      std::remove(entry.local_file.c_str());
      entry.local_file.clear();
      // The entries belong to the caller and outlive this dialog. Left at kDownloadDone, they
      // would make a second run send a file that has been deleted.
      entry.state = kDownloadNew;
    }
  }
  state.progress_text = Text(cancel_ ? "PRO000100030" : "PRO000100031");
  state.button_text = Text("MES000161110");
  state.button_enabled = true;
  state.export_enabled = true;
  StateChanged();
}

// While the run goes on, asks it to stop and keeps the dialog open. cancel_ ends the workers'
// waits, while cancel_byte_ is the byte whose address the transfer was given, so both must be set.
bool CAutoFirmLoadExecDlg::OnOk() {
  if (state.over) return true;
  state.button_enabled = false;
  cancel_ = 1;
  cancel_byte_ = 1;
  StateChanged();
  return false;
}

void CAutoFirmLoadExecDlg::OnCancel() {
  // Only reached once the run is over (the view keeps the dialog while it runs).
  OnOk();
}

void CAutoFirmLoadExecDlg::OnExport() {
  if (devices == nullptr) return;
  winkit::FileDialogRequest request;
  request.save = true;
  request.file_name = "result";
  request.default_extension = "CSV";
  request.filter = u"(*.CSV)|*.csv|(*.*)|*.*||";
  request.folder = plat::DocumentsFolder();
  // Repeats until a file can be opened for writing or the person cancels. The probe creates or
  // empties the file, and WriteErrorReport then fills it.
  for (;;) {
    std::string path;
    if (!winkit::ChooseFile(request, &path)) return;
    std::FILE* probe = std::fopen(path.c_str(), "wb");
    if (probe != nullptr) {
      std::fclose(probe);
      WriteErrorReport(kReportFiles, *devices, path);
      return;
    }
    winkit::ShowCatalogMessage("MES000200003", winkit::MB_OK | winkit::MB_ICONWARNING);
  }
}

// The dialog lives in this call: its destructor has joined the workers before the selection dialog
// goes on.
int RunExecution(CAutoFirmLoad& context, int inspect) {
  CAutoFirmLoadExecDlg dialog(context, inspect);
  return winkit::RunModal(dialog);
}

}  // namespace fleetdesk::autofirm
