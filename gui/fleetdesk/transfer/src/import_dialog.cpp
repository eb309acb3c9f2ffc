/*
 * Writes the chosen files to several devices at once, clears offered data sets that have no file,
 * and keeps a backup folder for the run. SetImportFiles turns files and capabilities into a mode
 * per device and kind, so it has to follow the AddDevice calls and precede OnInitDialog. That
 * builds the rows and starts up to maxWorkers threads, each with a copy of its device's entry.
 * Their reports are posted to the window thread, where Apply updates rows and progress and starts
 * the next device.
 */
#include "fleetdesk/transfer/import_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>

#include "common/user_folder.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

std::string DefaultBackupRoot() { return std::string(Get_UserFolder().GetPath()) + "transfer-backup"; }

std::string MakeRunBackupFolder(const std::string& root) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  ::chmod(root.c_str(), 0700);
  const time_t now = time(nullptr);
  struct tm local = {};
  char name[32] = {};
  if (localtime_r(&now, &local) == nullptr ||
      std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local) == 0)
    return std::string();
  // The folder is named to the user: as a whole path, whatever the current folder.
  const std::filesystem::path absolute = std::filesystem::absolute(root, error);
  return MakeNewFolder((error ? root : absolute.lexically_normal().string()) + "/" + name);
}

CControlImportDlg::CControlImportDlg()
    : backupRoot(DefaultBackupRoot()), resultTexts_(InitImportExportResultTexts()),
      token_(std::make_shared<CControlImportDlg*>(this)) {}

// Workers hold pointers to cancelRequested and lock_, so they are joined before these members go.
// Reports still queued find token_ gone and do nothing.
CControlImportDlg::~CControlImportDlg() {
  cancelRequested = true;
  WaitForWorkers();
  token_.reset();
}

void CControlImportDlg::WaitForWorkers() {
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

// timerId is the entry's index, and ended_, workers_ and the rows' data rely on that; entries must
// not be reordered or removed.
void CControlImportDlg::AddDevice(const ControlImportExportDevice& device) {
  ControlImportInfo_t entry;
  entry.timerId = deviceCount++;
  entry.device = device;
  entries.push_back(std::move(entry));
}

void CControlImportDlg::SetImportFiles(const std::vector<ImportFilePathInfo_t>& chosen) {
  files = chosen;
  // With two files of one kind the first wins. The pointer leads into the member files, not into
  // the caller's vector.
  auto chosen_file = [&](int kind) -> const ImportFilePathInfo_t* {
    for (const ImportFilePathInfo_t& file : files)
      if (file.kind == kind) return &file;
    return nullptr;
  };
  for (ControlImportInfo_t& entry : entries) {
    entry.displayNames.clear();
    const int capability_state = entry.device.capabilityState;
    bool something_to_write = false;
    for (int kind = 0; kind < kDataSetKindCount; ++kind) {
      const ImportFilePathInfo_t* file = chosen_file(kind);
      if (file != nullptr) entry.filePath[kind] = file->path;
      if (capability_state == kCapabilitiesRead) {
        const bool offered = entry.device.Capability(kind);
        // An offered kind without a file is marked to be cleared, not left alone: a device
        // offering A and B with a file only for A gets A written and B cleared. A file for a kind
        // not offered is shown as such.
        entry.mode[kind] = offered ? (file ? kModeWrite : kModeClear) : (file ? kModeNotOffered : kModeNeither);
        if (entry.mode[kind] == kModeNotOffered) entry.results[kind] = kResultNotOffered;
        something_to_write |= entry.mode[kind] == kModeWrite;
      } else if (capability_state == kCapabilitiesNotQueried) {
        entry.mode[kind] = file ? kModeNotOffered : kModeNeither;
        if (file) entry.results[kind] = kResultNotOffered;
      } else {
        entry.mode[kind] = file ? kModeNotQueried : kModeUndecided;
        if (file) entry.results[kind] = kResultNoAnswer;
      }
    }
    for (int kind : kDisplayOrder) {
      const int mode = entry.mode[kind];
      // Only a kind with a file gets one of these three modes, so chosen_file is not null here.
      // Kinds to clear are listed only if the device also receives a file.
      if (mode == kModeWrite || mode == kModeNotOffered || mode == kModeNotQueried)
        entry.displayNames.push_back(winkit::Widen(chosen_file(kind)->name));
      else if (mode == kModeClear && something_to_write)
        entry.displayNames.push_back(DataSetFileName16(kind));
    }
    if (capability_state == kCapabilitiesNotQueried) entry.state = kImportNotQueried;
    if (capability_state == kCapabilitiesFailed) entry.state = kImportNotRead;
  }
}

// Besides counting, this marks a device with nothing to write; RefreshRows reads that state to
// leave out kinds to clear.
int CControlImportDlg::CountImportDataSets(int timer_id) {
  if (timer_id < 0 || timer_id >= deviceCount) return 0;
  ControlImportInfo_t& entry = entries[timer_id];
  const int count = entry.WrittenCount();
  if (count == 0) entry.state = kImportNothingToWrite;
  return count;
}

void CControlImportDlg::OnInitDialog() {
  state.title = winkit::GetCatalogString("MES000250014");
  state.caption = winkit::GetCatalogString("PRO000161122");
  state.save_text = winkit::GetCatalogString("MES000240014");
  state.close_text = winkit::GetCatalogString("MES000161110");
  state.cancel_text = winkit::GetCatalogString("MES000161111");
  totalCount = 0;
  for (ControlImportInfo_t& entry : entries) totalCount += CountImportDataSets(entry.timerId);
  state.progress_range = totalCount;
  state.counter = winkit::FormatText(winkit::GetCatalogString("MES000250040"), {0, totalCount});
  AddResultColumns(&state.list);
  for (const ControlImportInfo_t& entry : entries) {
    for (const std::u16string& name : entry.displayNames)
      state.list.AddItem({entry.device.modelName, entry.device.nodeName,
                          winkit::Widen(entry.device.address), name, u""},
                         entry.timerId);
    RefreshRows(entry);
  }
  workers_.resize(entries.size());
  ended_.assign(entries.size(), false);
  // Made before the first worker starts, because each context copies the path, and only when there
  // is something to write.
  if (totalCount > 0) runBackupFolder_ = MakeRunBackupFolder(backupRoot);
  if (totalCount == 0) ShowCounter();
  // With 5 devices and a maxWorkers of 2, devices 0 and 1 start here and StartNext adds one
  // whenever another ends.
  for (int started = 0; started < maxWorkers && nextDevice < deviceCount; ++started)
    StartDeviceWorker(nextDevice++);
}

bool CControlImportDlg::StartDeviceWorker(int index) {
  if (index < 0 || index >= deviceCount) return false;
  ImportWorkerContext context;
  context.password = password;
  context.cancelRequested = &cancelRequested;
  context.keepAliveLock = &lock_;
  context.keepAliveIntervalMs = keepAliveIntervalMs;
  context.runBackupFolder = runBackupFolder_;
  std::weak_ptr<CControlImportDlg*> weak = token_;
  context.notify = [weak](const ImportReport& report) {
    winkit::PostToWindowThread([weak, report] {
      if (auto dialog = weak.lock()) (*dialog)->Apply(report);
    });
  };
  ++running_;
  mostWorkersAtOnce = std::max(mostWorkersAtOnce, running_);
  workers_[index] = std::thread([index, entry = entries[index], context] {
    RunImportWorker(index, entry, context);
  });
  return true;
}

void CControlImportDlg::Apply(const ImportReport& report) {
  ControlImportInfo_t& entry = entries[report.index];
  entry.results = report.results;
  entry.state = report.state;
  entry.location = report.location;
  entry.successCount = report.successCount;
  if (!report.backupFolder.empty()) entry.backupFolder = report.backupFolder;
  if (report.step) OnStep(entry);
  else RefreshRows(entry);
  StateChanged();
}

// Finds an entry's rows by their data and walks them in kDisplayOrder. The modes shown must match
// those SetImportFiles put in displayNames, or the results land on the wrong rows. If device 0 has
// 3 rows, the search for device 1 first matches at row 3.
void CControlImportDlg::RefreshRows(const ControlImportInfo_t& entry) {
  size_t row = 0;
  for (int kind : kDisplayOrder) {
    const int mode = entry.mode[kind];
    const bool shown = mode == kModeWrite || mode == kModeNotOffered || mode == kModeNotQueried ||
                       (mode == kModeClear && entry.state != kImportNothingToWrite);
    if (!shown) continue;
    while (row < state.list.items.size() && state.list.items[row].data != entry.timerId) ++row;
    if (row == state.list.items.size()) return;
    state.list.items[row].texts[4] = ResultText(resultTexts_, entry.results[kind], entry.location);
    ++row;
  }
}

// The bar can end only if a device adds its full WrittenCount. With 3 to write, two running steps
// and kImportAllWritten add 1 + 1 + 1; a stop after one success adds 1 and then 3 - 1.
void CControlImportDlg::OnStep(ControlImportInfo_t& entry) {
  const int count = entry.WrittenCount();
  bool device_ended = true;
  switch (entry.state) {
    case kImportRunning:
      progressCount += 1;
      device_ended = false;
      break;
    case kImportStoppedWriting:
      progressCount += count - entry.successCount;
      break;
    case kImportAllWritten:
      if (!cancelRequested) progressCount += 1;
      break;
    default:
      progressCount += count;
  }
  RefreshRows(entry);
  // Guards against a second end report, which would lower running_ twice and start one device too
  // many.
  if (device_ended && !ended_[entry.timerId]) {
    ended_[entry.timerId] = true;
    --running_;
    anyBackupWritten_ |= !entry.backupFolder.empty();
    StartNext();
  }
  ShowCounter();
}

void CControlImportDlg::StartNext() {
  if (nextDevice < deviceCount) StartDeviceWorker(nextDevice++);
}

void CControlImportDlg::ShowCounter() {
  state.progress_position = progressCount;
  const bool all_ended = std::all_of(ended_.begin(), ended_.end(), [](bool e) { return e; });
  // Both tests are needed: devices with nothing to write add 0, so the count can be reached before
  // they have ended. With no devices all_of is true and the dialog finishes at once.
  if (progressCount == totalCount && all_ended) {
    state.finished = true;
    state.counter = ResultText(resultTexts_, cancelRequested ? kResultNotDone : kResultAllDone);
    // Every import that deleted data sets says where they were saved (also when all went
    // well: the kinds without a file are empty now); a run that saved nothing keeps no folder.
    if (anyBackupWritten_) {
      // The folder is named even without the catalog text: it is where the data sets are.
      bool found = false;
      std::u16string format = winkit::GetCatalogString("MES000250047", &found);
      if (!found) format = u"%s";
      state.counter += u" " + winkit::FormatText(format, {winkit::Widen(runBackupFolder_)});
    } else if (!runBackupFolder_.empty()) {
      ::rmdir(runBackupFolder_.c_str());
    }
  } else {
    // Capped for the case where the count is reached but a device has not ended: 4 of 4, not 5.
    state.counter = winkit::FormatText(winkit::GetCatalogString("MES000250040"),
                                       {std::min(progressCount + 1, totalCount), totalCount});
  }
}

bool CControlImportDlg::OnOk() {
  WaitForWorkers();
  return true;
}

// Also waits for the threads, while OnCancelButton only sets the flag and leaves the dialog open.
void CControlImportDlg::OnCancel() {
  cancelRequested = true;
  WaitForWorkers();
}

void CControlImportDlg::OnCancelButton() { cancelRequested = true; }

void CControlImportDlg::OnSaveResults() { SaveResultsCsv(state.list, "import_results.csv"); }

}  // namespace fleetdesk
