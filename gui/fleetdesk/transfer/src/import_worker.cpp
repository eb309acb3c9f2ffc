// The worker of one device of a settings import. Orders: read 0,1,3,4,5,2,6..10; delete
// 10,5,4,2,3,9,8,7,1,6,0; write 0,6,1,7,8,9,3,2,4,5,10 (the delete order reversed).
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fleetdesk/transfer/import_entry.h"
#include "fleetdesk/transfer/keep_alive.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "fleetdesk/transfer/transfer_trace.h"
#include "fleetdesk/transfer/web_client.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

int ControlImportInfo_t::WrittenCount() const {
  int count = 0;
  for (int kind = 0; kind < kDataSetKindCount; ++kind) count += Written(kind) ? 1 : 0;
  return count;
}

// Picks POST or PUT for a write. The four certificate and key kinds use POST below version 3.20;
// other kinds use PUT whatever the version is. The version is compared in hundredths: "3.2" gives
// 320 and so PUT, "3.19" gives 319 and so POST.
int ImportWriteMethod(int kind, const std::string& api_version) {
  const bool key_material = kind == kCACertificate || kind == kCertificate ||
                            kind == kServerPublicKey || kind == kClientKeyPair;
  if (!key_material) return kMethodPut;
  char* end = nullptr;
  const double version = std::strtod(api_version.c_str(), &end);
  // Text with no leading number leaves end at the start of the string and counts as version 0,
  // which means POST. Infinity and NaN are sorted out here because converting them to long is
  // undefined.
  const bool number = end != api_version.c_str() && std::isfinite(version);
  // The small addend makes up for binary rounding: 1.15 * 100 comes out just below 115, and floor
  // alone would give 114.
  const long hundredths = number ? static_cast<long>(std::floor(version * 100 + 1e-6)) : 0;
  return hundredths >= 320 ? kMethodPut : kMethodPost;
}

namespace {


// Called only for a failed load, so load_result is not 0 here. A code without a case of its own
// falls back to 1.
ResultCode_t ImportFileResultCode(int load_result) {
  switch (load_result) {
    case -6: return 16;
    case -5: return 18;
    case -4: return 30;
    case -3: return 29;
    case -2: return 28;
    case -1: return 34;
    default: return 1;
  }
}

// Takes one device through session, read, backup, delete and write. The worker owns its entry e_
// and changes it as it goes; the outside sees it only through the copies that Notify puts into a
// report. The sets held in e_.backup are not part of a report.
class ImportWorker {
 public:
  // host_ points into the address string of e_, not into the parameter, so e_ must be declared
  // before host_ and its address must stay unchanged while the worker lives.
  ImportWorker(int index, ControlImportInfo_t entry, const ImportWorkerContext& context)
      : index_(index), e_(std::move(entry)), c_(context), host_(e_.device.address.c_str()) {}

  void Run();

 private:
  // The flag is shared and can be set at any moment, so two calls in a row may differ.
  // e_.cancelled is the worker's own note that it has acted on the request.
  bool Cancelling() const { return c_.cancelRequested->load(); }
  void Notify(bool step) {
    ImportReport report;
    report.index = index_;
    report.step = step;
    report.results = e_.results;
    report.state = e_.state;
    report.location = e_.location;
    report.successCount = e_.successCount;
    report.backupFolder = e_.backupFolder;
    c_.notify(report);
  }
  // Refresh reports the present results; Step sends the same data with step set, so a receiver can
  // tell progress from a mere change of text. Code that ends a stage calls Refresh first and Step
  // after it.
  void Refresh() { Notify(false); }
  void Step() { Notify(true); }

  bool OpenSession();
  bool ReadAll();
  bool SaveBackup();
  bool DeleteAll();
  void WriteAll();
  void Recover(size_t stopped_at);
  int Delete(int kind, int* status, std::string* reply);
  ResultCode_t DeleteOutcome(int kind, ResultCode_t current);
  void FailSession(int result, int status);
  // Drops only the copies in memory. It is called before the first deletion, while the device
  // still holds its data; files already written to a backup folder stay.
  void ClearBackups() {
    for (std::string& data : e_.backup) data.clear();
  }

  const int index_;
  ControlImportInfo_t e_;
  // Held by reference: the context must outlive the worker.
  const ImportWorkerContext& c_;
  const char* host_;
  HttpRequestWrapper client_;
  std::unique_ptr<KeepAlive> keep_alive_;
};

// Runs the stages in order. ReadAll, SaveBackup and DeleteAll return false once they have reported
// their own stop, and the && chain then skips what follows, but the session is still closed below.
void ImportWorker::Run() {
  Refresh();
  // An entry that does not arrive in the running state was settled beforehand: it is reported as
  // it is and the device is not contacted.
  if (e_.state != kImportRunning) {
    Step();
    return;
  }
  client_.SetHost(e_.device.address);
  client_.SetPassword(c_.password);
  TransferTrace(kTraceFlow, "P3IMP: CControlImportDlg::ThreadProc (%s)\n", host_);
  if (!OpenSession()) return;
  if (ReadAll() && SaveBackup() && DeleteAll()) WriteAll();
  // The keep-alive belongs to the session and is ended before the session is deleted, so that it
  // does not go on for a session that is gone.
  keep_alive_.reset();
  int status = -1;
  client_.DeleteSession(&status);
  TransferTrace(kTraceFlow, "P3IMP: DeleteSession (%s)\n", host_);
}

bool ImportWorker::OpenSession() {
  int status = -1;
  const int result = client_.CreateSession(&status);
  TransferTrace(kTraceFlow, "P3IMP: CreatSession %d %d (%s)\n", result, status, host_);
  if (result != 0 || status != 200) {
    FailSession(result, status);
    return false;
  }
  client_.GetEventFetchPath(&e_.eventFetchPath);
  keep_alive_ = std::make_unique<KeepAlive>(*c_.keepAliveLock, e_.device.address,
                                            e_.eventFetchPath, c_.keepAliveIntervalMs);
  // Untouched kinds keep the result they came with; only the touched ones are shown as pending.
  for (int kind = 0; kind < kDataSetKindCount; ++kind)
    if (e_.Touched(kind)) e_.results[kind] = kResultImportPending;
  Refresh();
  return true;
}

// Puts the cause on the first touched kind in display order and marks the rest as not done, so one
// failure is shown once. A 503 that really came from the device (result 0) means its sessions are
// taken; anything else counts as no answer.
void ImportWorker::FailSession(int result, int status) {
  bool first = true;
  for (int kind : kDisplayOrder) {
    if (!e_.Touched(kind)) continue;
    e_.results[kind] = first ? (result == 0 && status == 503 ? kResultSessionBusy : kResultNoAnswer)
                             : kResultNotDone;
    first = false;
  }
  e_.state = kImportNoSession;
  Refresh();
  Step();
}

// Fetches the present content of each touched kind into e_.backup, where it serves both as the
// source of the backup files and as the body of the later delete request. One failure or a cancel
// ends the import here, with the device unchanged.
bool ImportWorker::ReadAll() {
  for (int kind : kReadOrder) {
    // Tested before the Touched check, so a cancel is also noticed while kinds without work are
    // being passed over.
    if (Cancelling()) {
      TransferTrace(kTraceFlow, "P3IMP: Get_Canceled (%s)\n", host_);
      ClearBackups();
      for (int k = 0; k < kDataSetKindCount; ++k)
        if (e_.Touched(k)) e_.results[k] = kResultNotDone;
      e_.cancelled = true;
      e_.state = kImportStoppedReading;
      Refresh();
      Step();
      return false;
    }
    if (!e_.Touched(kind)) continue;
    int status = -1;
    std::string data;
    const int result = client_.RequestDataSet(kind, kMethodGet, "", &status, &data);
    TransferTrace(kTraceDetail, "P3IMP: [%s]_Get %d %d (%s)\n", DataSetFileName(kind).c_str(),
                  result, status, host_);
    if (result != 0 || status != 200) {
      // A partial set of backups is of no use, since nothing will be deleted. The kind that failed
      // gets the cause, the other touched kinds are marked as not done.
      ClearBackups();
      for (int k = 0; k < kDataSetKindCount; ++k)
        if (e_.Touched(k) && k != kind) e_.results[k] = kResultNotDone;
      e_.results[kind] = HttpStatusToResultCode(status);
      e_.state = kImportStoppedReading;
      Refresh();
      Step();
      return false;
    }
    e_.backup[kind] = std::move(data);
  }
  return true;
}

// Everything read goes into the device's backup folder of this run before the first
// deletion, in the export file form, so that a failed or cancelled import never leaves the
// only copy gone. Every run keeps its own folder: a later import, which reads the sets this
// one left empty, never replaces what was saved here.
bool ImportWorker::SaveBackup() {
  const std::string wanted =
      c_.runBackupFolder + "/" +
      DeviceFolderName(winkit::Narrow(e_.device.serialNumber), winkit::Narrow(e_.device.modelName));
  // The folder actually made may differ from the one wanted, so the code below works with the
  // returned name. An empty name, or no run folder at all, counts as a failed backup.
  const std::string folder = c_.runBackupFolder.empty() ? std::string() : MakeNewFolder(wanted);
  bool saved = !folder.empty();
  // The loop ends at the first file that cannot be saved, and one missing file is enough to stop
  // the import.
  for (int kind = 0; kind < kDataSetKindCount && saved; ++kind)
    if (e_.Touched(kind)) saved = !SaveExportFile(folder, kind, e_.backup[kind] + ExportComment(kind)).empty();
  if (saved) {
    // Set only when all files are written, so a folder named in a report or by Recover holds the
    // complete backup.
    e_.backupFolder = folder;
    TransferTrace(kTraceFlow, "P3IMP: Backup of the touched data sets in %s (%s)\n", folder.c_str(), host_);
    return true;
  }
  TransferTrace(kTraceFlow, "P3IMP: Backup not written to %s; nothing is deleted (%s)\n",
                wanted.c_str(), host_);
  ClearBackups();
  bool first = true;
  for (int kind : kDisplayOrder) {
    if (!e_.Touched(kind)) continue;
    e_.results[kind] = first ? kResultBadReply : kResultNotDone;
    first = false;
  }
  e_.state = kImportStoppedReading;
  Refresh();
  Step();
  return false;
}

// Deletes the touched kinds, both those to be cleared and those to be written anew. A failed
// request, a bad reply, a device error or a cancel stops the loop and hands the position to
// Recover, which deals with the kinds on either side of it.
bool ImportWorker::DeleteAll() {
  for (size_t position = 0; position < kDeleteOrder.size(); ++position) {
    const int kind = kDeleteOrder[position];
    if (!e_.Touched(kind)) continue;
    int status = -1;
    std::string reply;
    const int result = Delete(kind, &status, &reply);
    bool stopped = false;
    if (result != 0 || status != 200) {
      e_.results[kind] = HttpStatusToResultCode(status);
      stopped = true;
    } else {
      int location = -1, device_status = -1;
      const int parsed = ParseStatusReply(reply, &location, &device_status);
      TransferTrace(kTraceDetail, "P3IMP: Delete_ResStatus %d location=%d status=%d (%s)\n",
                    parsed, location, device_status, host_);
      // A 200 only says that the request arrived; the body tells the outcome. -1 and -2 are
      // replies that cannot be used, and -3 carries a location and status from the device that are
      // turned into a result code.
      if (parsed == -1 || parsed == -2) {
        e_.results[kind] = kResultBadReply;
        stopped = true;
      } else if (parsed == -3) {
        e_.location = location;
        e_.results[kind] = DeviceStatusToResultCode(device_status, location);
        stopped = true;
      } else if (e_.mode[kind] == kModeClear) {
        e_.results[kind] = kResultDeleted;
        Refresh();
      }
    }
    // Looked at after the deletion, so the kind at hand is already gone from the device and gets a
    // result of its own that says so.
    if (!stopped && Cancelling()) {
      TransferTrace(kTraceFlow, "P3IMP: Delete_Canceled (%s)\n", host_);
      e_.cancelled = true;
      e_.results[kind] = kResultCancelledAfterDone;
      stopped = true;
    }
    if (stopped) {
      e_.state = kImportStoppedDeleting;
      Refresh();
      Recover(position);
      return false;
    }
  }
  return true;
}

// Loads each import file just before sending it. Each written kind gives one Step; the first
// failure or a cancel switches to the stopped state and leaves the rest to Recover.
void ImportWorker::WriteAll() {
  // The last kind that will be written, in write order: with kinds 1 and 3 to write, the order
  // 0,6,1,7,8,9,3 makes it 3. It lets the report of that kind already carry kImportAllWritten.
  const int last = [&] {
    int found = -1;
    for (int kind : kWriteOrder)
      if (e_.Written(kind)) found = kind;
    return found;
  }();
  for (int kind : kWriteOrder) {
    if (!e_.Written(kind)) continue;
    std::string content;
    const int loaded = LoadImportFile(e_.filePath[kind], &content);
    int status = -1;
    std::string reply;
    int result = 0, parsed = 0, location = -1, device_status = -1;
    if (loaded != 0) {
      TransferTrace(kTraceFlow, "P3IMP: ImportFileError %d (%s)\n", loaded, host_);
      e_.results[kind] = ImportFileResultCode(loaded);
    } else {
      result = client_.RequestDataSet(kind, ImportWriteMethod(kind, e_.device.apiVersion), content,
                                      &status, &reply);
      TransferTrace(kTraceDetail, "P3IMP: [%s]_Put %d %d (%s)\n", DataSetFileName(kind).c_str(),
                    result, status, host_);
      if (result != 0 || status != 200) {
        e_.results[kind] = HttpStatusToResultCode(status);
      } else {
        parsed = ParseStatusReply(reply, &location, &device_status);
        TransferTrace(kTraceDetail, "P3IMP: Put_ResStatus %d location=%d status=%d (%s)\n", parsed,
                      location, device_status, host_);
        if (parsed == -1 || parsed == -2) {
          e_.results[kind] = kResultBadReply;
        } else if (parsed == -3) {
          e_.location = location;
          e_.results[kind] = DeviceStatusToResultCode(device_status, location);
        }
      }
    }
    // All four conditions are needed: after a failed load, result and parsed still hold their
    // initial 0 although nothing was sent.
    const bool written = loaded == 0 && result == 0 && status == 200 && parsed == 0;
    if (written) {
      ++e_.successCount;
      e_.results[kind] = kResultDone;
      if (kind == last) {
        e_.state = kImportAllWritten;
        if (Cancelling()) --e_.successCount;
      }
      Refresh();
      Step();
      if (!Cancelling()) continue;
      TransferTrace(kTraceFlow, "P3IMP: Put_Canceled (%s)\n", host_);
      e_.cancelled = true;
      e_.results[kind] = kResultNotDone;
    }
    e_.state = kImportStoppedWriting;
    Refresh();
    // The position matters only for a stop while deleting; the writing branch of Recover does not
    // use it.
    Recover(0);
    return;
  }
}

// Deletes a kind with the device's own earlier reply as the body, which is then dropped.
int ImportWorker::Delete(int kind, int* status, std::string* reply) {
  const int result = client_.RequestDataSet(kind, kMethodDelete, e_.backup[kind], status, reply);
  TransferTrace(kTraceDetail, "P3IMP: [%s]_Delete %d %d (%s)\n", DataSetFileName(kind).c_str(),
                result, *status, host_);
  // Dropped even when the request failed. Recover relies on this: after a stop while writing, a
  // backup that is not empty is one it has read afresh.
  e_.backup[kind].clear();
  return result;
}

// The outcome of deleting a kind again during a recovery, as a result code.
ResultCode_t ImportWorker::DeleteOutcome(int kind, ResultCode_t current) {
  int status = -1;
  std::string reply;
  const int result = Delete(kind, &status, &reply);
  if (result != 0 || status != 200) {
    const ResultCode_t code = HttpStatusToResultCode(status);
    // A kind that was written stays done when the device merely stops answering; other failures
    // replace the result.
    return current == kResultDone && code == kResultNoAnswer ? current : code;
  }
  int location = -1, device_status = -1;
  switch (ParseStatusReply(reply, &location, &device_status)) {
    case 0: return RollbackResultCode(current);
    case -3:
      e_.location = location;
      return DeviceStatusToResultCode(device_status, location);
    default: return kResultBadReply;
  }
}

// Brings the device to a defined state after a stop: it deletes the touched kinds that are left
// and does not send the old data back. The former content is then found in the backup folder,
// which is named in the trace.
void ImportWorker::Recover(size_t stopped_at) {
  // Notes a cancel that arrives during the recovery, once at most. It changes what is shown but
  // does not end the recovery.
  auto note_cancel = [&](int kind, bool only_done_or_pending) {
    if (e_.cancelled || !Cancelling()) return;
    e_.cancelled = true;
    const ResultCode_t r = e_.results[kind];
    if (!only_done_or_pending || r == kResultDone || r == kResultImportPending)
      e_.results[kind] = kResultNotDone;
    Refresh();
  };
  if (e_.state == kImportStoppedDeleting) {
    TransferTrace(kTraceFlow, "P3IMP: Delete_Exception (%s)\n", host_);
    // With a stop at position 2 (kind 4), kinds 10 and 5 are already gone: if they were to be
    // written they now show as deleted. The second loop goes on with 2, 3, 9 and the rest.
    for (size_t p = 0; p < stopped_at; ++p) {
      const int kind = kDeleteOrder[p];
      if (e_.Written(kind) && e_.results[kind] == kResultImportPending) {
        e_.results[kind] = kResultDeleted;
        Refresh();
      }
    }
    for (size_t p = stopped_at + 1; p < kDeleteOrder.size(); ++p) {
      const int kind = kDeleteOrder[p];
      if (!e_.Touched(kind)) continue;
      // Must come before DeleteOutcome, which derives the new result from the one held at that
      // moment.
      note_cancel(kind, false);
      e_.results[kind] = DeleteOutcome(kind, e_.results[kind]);
      Refresh();
    }
  } else if (e_.state == kImportStoppedWriting) {
    TransferTrace(kTraceFlow, "P3IMP: Put_Exception (%s)\n", host_);
    // The first deletion emptied the backups, so the present content is read again to serve as the
    // body of the second deletion. Kinds already cleared are left out.
    for (int kind : kReadOrder) {
      if (!e_.Written(kind) && !(e_.mode[kind] == kModeClear && e_.results[kind] != kResultDeleted))
        continue;
      note_cancel(kind, true);
      e_.backup[kind].clear();
      int status = -1;
      std::string data;
      const int result = client_.RequestDataSet(kind, kMethodGet, "", &status, &data);
      if (result == 0 && status == 200) {
        e_.backup[kind] = std::move(data);
      } else {
        const ResultCode_t code = HttpStatusToResultCode(status);
        if (!(e_.results[kind] == kResultDone && code == kResultNoAnswer)) e_.results[kind] = code;
        Refresh();
      }
    }
    for (int kind : kDeleteOrder) {
      // An empty backup means that the kind was not read again or that its read failed; either way
      // there is no body to delete it with.
      if (!e_.Touched(kind) || e_.backup[kind].empty()) continue;
      e_.results[kind] = DeleteOutcome(kind, e_.results[kind]);
      Refresh();
    }
  }
  if (!e_.backupFolder.empty())
    TransferTrace(kTraceFlow, "P3IMP: The data sets held before this import are in %s (%s)\n",
                  e_.backupFolder.c_str(), host_);
  Step();
}

}  // namespace

// Blocks until the device is finished. The worker lives on this stack, so context is needed only
// for the length of the call.
void RunImportWorker(int index, ControlImportInfo_t entry, const ImportWorkerContext& context) {
  ImportWorker worker(index, std::move(entry), context);
  worker.Run();
}

}  // namespace fleetdesk
