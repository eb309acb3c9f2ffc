/*
 * Sends one file to a list of devices, one after another, through filesender3 in a library loaded
 * at run time. StartWorker runs the call for row current_ on a thread of its own, which works only
 * with its Worker and its own copies. OnTimer polls that Worker to move the bars, collect the
 * result and start the next device. FinishWorker has to clear worker_ before FreeLibrary will
 * unload the code.
 */
#include "fleetdesk/transfer/file_sender_dialog.h"

#include <arpa/inet.h>

#include <clocale>

#include "filesender_api.h"
#include "platform/library.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr size_t kLongestSendPath = 260;

// Only a dotted IPv4 address fits the library's address text; anything else is refused in
// its row rather than cut.
bool IsDottedIPv4(const std::string& address) {
  in_addr parsed{};
  // inet_pton takes only the full four-part form, so "10.1" or a host name is refused too.
  return address.size() <= kLongestSendAddress && ::inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

std::u16string CountText(size_t current, size_t total) {
  return winkit::FormatText(winkit::GetCatalogString("PRO000161118"),
                            {static_cast<int>(current), static_cast<int>(total)});
}

// A row past the end is ignored, and a short row is padded so that column 2, the result, exists.
void SetResult(winkit::ListState* list, size_t row, const std::u16string& text) {
  if (row >= list->items.size()) return;
  auto& texts = list->items[row].texts;
  if (texts.size() < 3) texts.resize(3);
  texts[2] = text;
}

}  // namespace

// Zero has a text of its own; the known failures are set as the reason into one shared format, and
// an unknown code gives an empty string, which leaves the cell blank.
std::u16string FileSendResultText(int32_t result) {
  const char* argument = nullptr;
  switch (result) {
    case 0:
      return winkit::GetCatalogString("MES000161110");
    case 1: argument = "MES000161111"; break;
    case 2: argument = "MES000161112"; break;
    case 3: argument = "MES000161113"; break;
    case 4: argument = "MES000161117"; break;
    case kFileSendLibraryMissing: argument = "MES000161116"; break;
    default:
      return u"";
  }
  return winkit::FormatText(winkit::GetCatalogString("MES000161115"), {winkit::GetCatalogString(argument)});
}

// The running transfer of one device: the counters and the stop byte that filesender3
// watches, and its result once done.
struct CfilesenderDlg::Worker {
  volatile uint8_t stop = 0;
  int32_t total = 0;
  int32_t sent = 0;
  std::atomic<bool> done{false};
  int32_t result = kFileSendLibraryMissing;
  std::thread thread;
  // The library writes these plain integers while OnTimer reads them, hence the atomic loads.
  // Relaxed order is enough, because the values only drive the bars and the outcome goes through
  // done.
  int32_t Total() const { return __atomic_load_n(&total, __ATOMIC_RELAXED); }
  int32_t Sent() const { return __atomic_load_n(&sent, __ATOMIC_RELAXED); }
};

CfilesenderDlg::CfilesenderDlg() = default;

CfilesenderDlg::~CfilesenderDlg() {
  if (worker_ != nullptr) {
    worker_->stop = 1;
    if (worker_->thread.joinable()) worker_->thread.join();
  }
  FreeLibrary();
}

int CfilesenderDlg::SendToDevices(const std::vector<FileSendTarget>& targets, const std::string& path) {
  SetTargets(&targets, path);
  return winkit::RunModal(*this);
}

// Keeps only the pointer, so the vector must live until the dialog has closed; SendToDevices meets
// this by blocking in RunModal.
void CfilesenderDlg::SetTargets(const std::vector<FileSendTarget>* targets, const std::string& path) {
  targets_ = targets;
  path_ = path;
}

bool CfilesenderDlg::WorkerBusy() const { return worker_ != nullptr && !worker_->done.load(); }

void CfilesenderDlg::OnInitDialog() {
  const size_t n = targets_ != nullptr ? targets_->size() : 1;
  title = winkit::GetCatalogString("MES000160000");
  ok_text = winkit::GetCatalogString("MES000161111");
  status = CountText(1, n);
  device_label = winkit::GetCatalogString("PRO000161121");
  whole_label = winkit::GetCatalogString("PRO000161122");
  list = winkit::ListState();
  list.selection = winkit::SelectionMode::kSingle;
  list.columns = {{winkit::GetCatalogString("MES000001002"), 100},
                  {winkit::GetCatalogString("MES000001004"), 100},
                  {winkit::GetCatalogString("MES000161100"), 200}};
  current_ = 0;
  first_tick_ = true;
  if (targets_ == nullptr) {
    StateChanged();
    return;
  }
  for (const FileSendTarget& t : *targets_) list.AddItem({winkit::Widen(t.first), winkit::Widen(t.second), u""});
  library_ = plat::LoadLibraryByName("filesender.dll");
  if (library_ != nullptr) {
    send_ = plat::GetLibraryExport(library_, "filesender3");
    running = !targets_->empty() && StartWorker();
  }
  device_range = device_position = whole_range = whole_position = 0;
  // The timer starts even when no worker did: the first tick then finds worker_ null and marks the
  // rows.
  Timers().SetTimer(kTimerId, kTimerMs);
  StateChanged();
}

bool CfilesenderDlg::StartWorker() {
  if (current_ >= targets_->size()) return false;
  auto worker = std::make_unique<Worker>();
  const auto send = reinterpret_cast<Filesender3Fn>(send_);
  const std::string address = (*targets_)[current_].second;
  const std::string path = path_.substr(0, kLongestSendPath);
  // Moving the unique_ptr into worker_ leaves the Worker where it is, so this raw pointer stays
  // good in the thread.
  Worker* w = worker.get();
  try {
    w->thread = std::thread([w, send, address, path] {
      std::setlocale(LC_CTYPE, "");
      int32_t result = kFileSendLibraryMissing;
      if (send != nullptr) {
        w->total = 0;
        w->sent = 0;
        result = IsDottedIPv4(address) ? send(path.c_str(), address.c_str(), &w->stop, &w->total, &w->sent)
                                       : static_cast<int32_t>(FILESENDER_NO_ANSWER);
      }
      // The result is stored before done, since OnTimer takes done as the sign that it can be
      // collected.
      w->result = result;
      w->done.store(true);
    });
  } catch (const std::system_error&) {
    return false;
  }
  worker_ = std::move(worker);
  return true;
}

// Needs a worker_ to be set. Clearing it lets StartWorker take the next device and FreeLibrary do
// its work.
int32_t CfilesenderDlg::FinishWorker() {
  if (worker_->thread.joinable()) worker_->thread.join();
  const int32_t result = worker_->result;
  worker_.reset();
  return result;
}

void CfilesenderDlg::OnTimer(int id) {
  if (id != kTimerId) return;
  const size_t n = targets_ != nullptr ? targets_->size() : 0;
  if (worker_ == nullptr) {
    // The library did not load or the worker could not start.
    Timers().KillTimer(kTimerId);
    const std::u16string missing = FileSendResultText(kFileSendLibraryMissing);
    for (size_t row = current_; row < list.items.size(); ++row) SetResult(&list, row, missing);
    status = winkit::GetCatalogString("PRO000161120");
    ok_text = winkit::GetCatalogString("MES000161110");
    whole_position = static_cast<int>(current_);
    running = false;
    StateChanged();
    return;
  }
  // The ranges are set once the worker knows the file's size (a tick that comes before
  // would fix the range at 1 for the whole run).
  if (first_tick_ && (worker_->Total() > 0 || worker_->done.load())) {
    const int32_t total = worker_->Total();
    // The bars count units of 1024 bytes: a 3000-byte file gives 2, and one under 1024 bytes still
    // gets 1. The figure is taken once, since every device gets the same file.
    device_maximum = total > 1023 ? static_cast<uint16_t>(total / 1024) : 1;
    if (device_maximum == 0) device_maximum = 1;
    device_range = device_maximum;
    // The whole run's bar holds the product without a 16-bit cut.
    whole_range = device_maximum * static_cast<int>(n);
    first_tick_ = false;
  }
  device_position = first_tick_ ? 0 : worker_->Sent() / 1024;
  // Each finished device counts as a full bar: with a maximum of 100, the third device (current_
  // 2) and 51200 bytes sent, this is 200 + 50 = 250.
  whole_position = first_tick_ ? 0 : device_maximum * static_cast<int>(current_) + worker_->Sent() / 1024;
  if (!worker_->done.load()) {
    StateChanged();
    return;
  }
  SetResult(&list, current_, FileSendResultText(FinishWorker()));
  device_position = device_maximum;
  whole_position = device_maximum * static_cast<int>(current_ + 1);
  ++current_;
  if (current_ < n && running) {
    status = CountText(current_ + 1, n);
    if (StartWorker()) {
      StateChanged();
      return;
    }
  }
  Timers().KillTimer(kTimerId);
  ok_text = winkit::GetCatalogString("MES000161110");
  status = winkit::GetCatalogString("PRO000161120");
  running = false;
  StateChanged();
}

// The stop byte is set before FinishWorker, as that blocks until the library call returns. The
// current row then gets whatever result the call gave, while the rows after it get one fixed text.
void CfilesenderDlg::Stop() {
  Timers().KillTimer(kTimerId);
  if (worker_ != nullptr) {
    worker_->stop = 1;
    SetResult(&list, current_, FileSendResultText(FinishWorker()));
  }
  const std::u16string not_sent = winkit::GetCatalogString("MES000161111");
  for (size_t row = current_ + 1; row < list.items.size(); ++row) SetResult(&list, row, not_sent);
  status = winkit::GetCatalogString("PRO000161119");
  ok_text = winkit::GetCatalogString("MES000161110");
  running = false;
  StateChanged();
}

// One button serves twice: while running it stops the transfer and returns false to keep the
// dialog open with its results; pressed again it closes.
bool CfilesenderDlg::OnOk() {
  if (running) {
    Stop();
    return false;
  }
  Timers().KillTimer(kTimerId);
  FreeLibrary();
  return true;
}

void CfilesenderDlg::OnCancel() {
  if (running) Stop();
  Timers().KillTimer(kTimerId);
  FreeLibrary();
}

void CfilesenderDlg::FreeLibrary() {
  if (worker_ != nullptr) return;   // never while the worker may still call into it
  if (library_ != nullptr) plat::FreeLibraryModule(library_);
  library_ = nullptr;
  send_ = nullptr;
}

// A fresh dialog serves each request, and its return value is dropped.
void InstallFileSender() {
  SetFileSender([](const std::vector<FileSendTarget>& targets, const std::string& path) {
    CfilesenderDlg().SendToDevices(targets, path);
  });
}

}  // namespace fleetdesk
