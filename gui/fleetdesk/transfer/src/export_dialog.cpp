/*
 * Exports the data sets a device offers, reading them over one HTTP session and keeping either all
 * the files or none. OnInitDialog picks the data sets, builds the rows and starts one worker
 * thread; RunWorker does the network and file work on its own copy of the results. Report posts
 * that copy to the window thread, where Apply updates the rows and the counter. The cancel flag
 * goes the other way: the worker looks at it before each data set.
 */
#include "fleetdesk/transfer/export_dialog.h"

#include <unistd.h>

#include <memory>

#include "fleetdesk/transfer/transfer_files.h"
#include "fleetdesk/transfer/transfer_trace.h"
#include "fleetdesk/transfer/web_client.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

using Results = std::array<ResultCode_t, kDataSetKindCount>;

}  // namespace

CControlExportDlg::CControlExportDlg(const ControlImportExportDevice& device_record)
    : device(device_record), resultTexts_(InitImportExportResultTexts()),
      token_(std::make_shared<CControlExportDlg*>(this)) {
  // In selection, 0 marks a kind that is exported and 1 a kind that is left out, so nothing is
  // chosen until OnInitDialog clears entries.
  selection.fill(1);
  results.fill(kResultNone);
}

// The worker uses this object's members, so it is joined before they go; setting the flag first
// spares the data sets not yet begun. Dropping token_ then makes reports still queued do nothing.
CControlExportDlg::~CControlExportDlg() {
  cancelRequested = true;
  WaitForWorker();
  token_.reset();
}

void CControlExportDlg::WaitForWorker() {
  if (worker_.joinable()) worker_.join();
}

void CControlExportDlg::SetExportFolder(const std::string& folder) {
  exportFolder = folder + "/" +
                 DeviceFolderName(winkit::Narrow(device.serialNumber), winkit::Narrow(device.modelName));
}

void CControlExportDlg::OnInitDialog() {
  state.title = winkit::GetCatalogString("MES000250010");
  state.caption = winkit::GetCatalogString("PRO000161122");
  state.save_text = winkit::GetCatalogString("MES000240014");
  state.close_text = winkit::GetCatalogString("MES000161110");
  state.cancel_text = winkit::GetCatalogString("MES000161111");
  switch (device.capabilityState) {
    case kCapabilitiesNotQueried:
      results.fill(kResultNothingOffered);
      singleRow = true;
      break;
    case kCapabilitiesFailed:
      results.fill(kResultNoAnswer);
      singleRow = true;
      break;
    default:
      for (int kind = 0; kind < kDataSetKindCount; ++kind) {
        if (device.Capability(kind)) {
          selection[kind] = 0;
          ++totalCount;
        } else {
          results[kind] = kResultNothingOffered;
        }
      }
      singleRow = totalCount == 0;
  }
  state.progress_range = totalCount;
  state.counter = winkit::FormatText(winkit::GetCatalogString("MES000250032"), {0, totalCount});
  AddResultColumns(&state.list);
  const std::u16string address = winkit::Widen(device.address);
  if (singleRow) {
    state.list.AddItem({device.modelName, device.nodeName, address, u"",
                        ResultText(resultTexts_, kResultNothingOffered)});
  } else {
    for (int kind : kDisplayOrder)
      if (selection[kind] == 0)
        state.list.AddItem({device.modelName, device.nodeName, address, DataSetFileName16(kind), u""});
  }
  // Started last: the worker reads selection, results and totalCount without a lock, so they must
  // be settled by now.
  worker_ = std::thread([this] { RunWorker(); });
}

// The last success report is posted before the session is closed, so the dialog can look finished
// while the worker still runs.
bool CControlExportDlg::OnOk() {
  WaitForWorker();
  return true;
}

void CControlExportDlg::OnCancel() {
  cancelRequested = true;
  WaitForWorker();
}

void CControlExportDlg::OnCancelButton() { cancelRequested = true; }

void CControlExportDlg::OnSaveResults() { SaveResultsCsv(state.list, "export_results.csv"); }

void CControlExportDlg::Report(const Results& worker_results, int done) {
  std::weak_ptr<CControlExportDlg*> weak = token_;
  const Progress progress{worker_results, done};
  winkit::PostToWindowThread([weak, progress] {
    if (auto dialog = weak.lock()) (*dialog)->Apply(progress);
  });
}

void CControlExportDlg::Apply(const Progress& progress) {
  results = progress.results;
  doneCount = progress.done;
  RefreshRows();
  ShowProgress();
  StateChanged();
}

// Rows carry no kind; they are found by counting the chosen kinds in kDisplayOrder, as
// OnInitDialog added them. If the second kind there is left out, the third owns row 1.
void CControlExportDlg::RefreshRows() {
  if (singleRow) return;
  int row = 0;
  for (int kind : kDisplayOrder) {
    if (selection[kind] != 0) continue;
    if (row < static_cast<int>(state.list.items.size()))
      state.list.items[row].texts[4] = ResultText(resultTexts_, results[kind]);
    ++row;
  }
}

// The counter names the data set under way: with 1 of 3 done it gets 2 and 3. A failed run reports
// totalCount as done, and that ends it here too.
void CControlExportDlg::ShowProgress() {
  state.progress_position = doneCount;
  if (doneCount == totalCount) {
    state.finished = true;
    state.counter = ResultText(resultTexts_, cancelRequested ? kResultNotDone : kResultAllDone);
  } else {
    state.counter = winkit::FormatText(winkit::GetCatalogString("MES000250032"),
                                       {doneCount + 1, totalCount});
  }
}

void CControlExportDlg::RunWorker() {
  // Copied before the first Report, because Apply may overwrite results from then on.
  Results work = results;
  Report(work, 0);
  if (totalCount == 0) {
    Report(work, totalCount);
    return;
  }
  const char* host = device.address.c_str();
  HttpRequestWrapper client;
  client.SetHost(device.address);
  client.SetPassword(password);
  TransferTrace(kTraceFlow, "P3EXP: CControlExportDlg::ThreadProc (%s)\n", host);
  int status = -1;
  const int created = client.CreateSession(&status);
  TransferTrace(kTraceFlow, "P3EXP: CreatSession %d %d (%s)\n", created, status, host);
  if (created != 0 || status != 200) {
    bool first = true;
    for (int kind = 0; kind < kDataSetKindCount; ++kind) {
      if (selection[kind] != 0) continue;
      // The first chosen kind carries the reason and the others count as not done.
      work[kind] = first ? (created == 0 && status == 503 ? kResultSessionBusy : kResultNoAnswer)
                         : kResultNotDone;
      first = false;
    }
    Report(work, totalCount);
    return;
  }
  std::string fetch_path;
  client.GetEventFetchPath(&fetch_path);
  auto keep_alive = std::make_unique<KeepAlive>(lock_, device.address, fetch_path, keepAliveIntervalMs);
  for (int kind = 0; kind < kDataSetKindCount; ++kind)
    if (selection[kind] == 0) work[kind] = kResultExporting;
  Report(work, 0);

  std::vector<std::string> written;
  int done = 0;
  bool failed = false;
  // A cancel passes the current position, whose kind was not requested yet; a failure passes the
  // next one, so the failed kind keeps its own code.
  auto skip_rest = [&](size_t from) {
    for (size_t later = from; later < kReadOrder.size(); ++later)
      if (selection[kReadOrder[later]] == 0) work[kReadOrder[later]] = kResultNotDone;
  };
  for (size_t position = 0; position < kReadOrder.size() && !failed; ++position) {
    const int kind = kReadOrder[position];
    if (selection[kind] != 0) continue;
    if (cancelRequested) {
      TransferTrace(kTraceFlow, "P3EXP: Get_Canceled (%s)\n", host);
      skip_rest(position);
      failed = true;
      break;
    }
    std::string data;
    const int result = client.RequestDataSet(kind, kMethodGet, "", &status, &data);
    TransferTrace(kTraceDetail, "P3EXP: [%s]_Get %d %d (%s)\n", DataSetFileName(kind).c_str(),
                  result, status, host);
    std::string path;
    if (result != 0 || status != 200) {
      work[kind] = HttpStatusToResultCode(status);
    } else {
      path = SaveExportFile(exportFolder, kind, data + ExportComment(kind));
      if (path.empty()) work[kind] = kResultBadReply;
    }
    if (path.empty()) {
      skip_rest(position + 1);
      failed = true;
      break;
    }
    work[kind] = kResultDone;
    written.push_back(path);
    Report(work, ++done);
  }
  if (failed) {
    Undo(&work, written);
    Report(work, totalCount);
  }
  // The KeepAlive goes first so that it does not outlive the session it was made for.
  keep_alive.reset();
  client.DeleteSession(&status);
  TransferTrace(kTraceFlow, "P3EXP: DeleteSession (%s)\n", host);
}

// Deletes this run's files and rewrites their codes, so no row claims a file that is gone. With
// two saved and the third refused, both become kResultDeleted, or kResultCancelledAfterDone once a
// cancel was asked for.
void CControlExportDlg::Undo(Results* work, const std::vector<std::string>& written) {
  TransferTrace(kTraceFlow, "P3EXP: ExportException (%s)\n", device.address.c_str());
  for (const std::string& path : written) ::unlink(path.c_str());
  for (ResultCode_t& result : *work) {
    if (result == kResultDone) result = cancelRequested ? kResultCancelledAfterDone : kResultDeleted;
    else if (result == kResultBadReply) result = kResultBadReplyUndone;
  }
}

}  // namespace fleetdesk
