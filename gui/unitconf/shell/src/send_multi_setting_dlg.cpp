/*
 * Sends one item or one page of settings to a row of devices, one device at a time, and shows a
 * result per device. A worker thread tests the password on the device at current_ and then calls
 * the engine, while a timer on the window side polls workerEnded_, writes the result into the row,
 * advances current_ and starts the next worker. Worker and window share the setting tree, current_
 * and the exit code, so a worker has to be collected before current_ moves or another one starts.
 * Stopping waits for the running send to end and marks the rows after it as not done.
 */
#include "unitconf/shell/send_multi_setting_dlg.h"

#include "winkit/interaction.h"

#include <string.h>

#include <clocale>
#include <system_error>

#include "platform/text.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/device_password_checks.h"
#include "unitconf/shell/password_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "winkit/catalog_text.h"
#include "winkit/modal_wait.h"

namespace unitconf {

namespace {

constexpr size_t kResultColumn = 3;
constexpr size_t kLongestSendPassword = 255;

// Record fields have a fixed size and may fill it without a terminator, so the read is bounded by
// the field's own size.
std::u16string Field(const char* text, size_t size) { return plat::ToUtf16(std::string(text, strnlen(text, size))); }

std::u16string NotSentText(const char* reason_id) {
  return winkit::FormatText(GetCatalogString("PRO000100034"), {GetCatalogString(reason_id)});
}

// The accepted password's test on one device, two tries per address, the addresses taking
// turns: 0 accepted, 1 refused (or no address at all), -1 no answer, -99 a failure.
int TestPasswordOn(const std::string& id, const DeviceRecord& record, const std::string& password) {
  AddressTries tries = AddressTries::For(record);
  // Both counts negative means the record offers no address to ask, which counts as a refusal and
  // not as silence.
  if (tries.ipv4 < 0 && tries.ipx < 0) return kSendPasswordRefused;
  const std::string ipv4(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
  const std::string ipx(record.ipxAddress, strnlen(record.ipxAddress, sizeof record.ipxAddress));
  int result = kPasswordNoAnswer;
  while (tries.ipv4 > 0 || tries.ipx > 0) {
    // With two tries each the order is IPv4, IPX, IPv4, IPX; an address with no tries left is
    // skipped.
    for (bool at_ipx : {false, true}) {
      int32_t& left = at_ipx ? tries.ipx : tries.ipv4;
      if (left <= 0) continue;
      const std::string& address = at_ipx ? ipx : ipv4;
      const int32_t family = at_ipx ? kPasswordCheckIpx : kPasswordCheckIPv4;
      result = record.deviceKind == kKindMakerPrintServer
                   ? TestSnmpAccess(address, family, password)
                   : CheckDevicePassword(address, family, password, id);
      // Any answer ends the test at once, a refusal included, so a refused password is not
      // repeated at the other address. Silence alone uses up a try. Codes below the no-answer
      // value are folded into one failure code.
      if (result != kPasswordNoAnswer) return result < kPasswordNoAnswer ? kSendNotStarted : result;
      --left;
    }
  }
  return kSendNoAnswer;
}

}  // namespace

// Folds the results of all leaves below the node into three flags, recursing through inner nodes.
// Status 1 to 3 sets refused, -1 sets noAnswer, 0 and kNoResultYet set nothing, and the rest set
// other. Leaves with 0, 2 and -1 thus give refused and noAnswer together. A null node returns the
// flags as they were created.
SendStateFlags CollectSendStates(const InterTreeNode* node) {
  SendStateFlags flags;
  if (node == nullptr) return flags;
  for (const auto& child : node->children) {
    if (const LeafTreeNode* leaf = child->AsLeaf()) {
      const int32_t s = leaf->combinedStatus;
      if (s >= 1 && s <= 3) flags.refused = true;
      else if (s == -1) flags.noAnswer = true;
      else if (s != 0 && s != kNoResultYet) flags.other = true;
    } else {
      const SendStateFlags below = CollectSendStates(child->AsInner());
      flags.refused |= below.refused;
      flags.noAnswer |= below.noAnswer;
      flags.other |= below.other;
    }
  }
  return flags;
}

// Runs before each page send, because the same tree serves all devices: a status left from the
// previous device would otherwise be counted by CollectSendStates for this one.
void ResetSendStates(InterTreeNode* node) {
  if (node == nullptr) return;
  for (auto& child : node->children) {
    if (LeafTreeNode* leaf = child->AsLeaf()) {
      leaf->resultStatus = kNoResultYet;
      leaf->combinedStatus = kNoResultYet;
    } else {
      ResetSendStates(child->AsInner());
    }
  }
}

CSendMultiSettingDlg::CSendMultiSettingDlg(const std::vector<std::u16string>& device_ids,
                                           const std::vector<DeviceRecord>& records,
                                           LeafTreeNode* item, int32_t item_category,
                                           const std::string& password, int32_t newer_windows)
    : deviceIds_(device_ids), records_(records), itemMode_(true), item_(item),
      itemCategory_(item_category), password_(password), newerWindows_(newer_windows) {}

CSendMultiSettingDlg::CSendMultiSettingDlg(const std::vector<std::u16string>& device_ids,
                                           const std::vector<DeviceRecord>& records,
                                           InterTreeNode* page, const std::string& password,
                                           int32_t page_option, int32_t closing,
                                           int32_t newer_windows)
    : deviceIds_(device_ids), records_(records), itemMode_(false), page_(page),
      pageOption_(page_option), closing_(closing), password_(password),
      newerWindows_(newer_windows) {}

CSendMultiSettingDlg::~CSendMultiSettingDlg() {
  // Destroying a joinable std::thread terminates the program, so a worker still running is waited
  // for here.
  if (worker_ && worker_->joinable()) {
    winkit::WorkerAsksRefused closing;
    worker_->join();
  }
  // The wipe comes after the join because the worker reads password_. explicit_bzero is used since
  // a plain memset just before the string is freed may be optimized away.
  if (!password_.empty()) explicit_bzero(password_.data(), password_.size());
}

// current_ counts from zero, so the first of three devices is shown as 1 and 3.
std::u16string CSendMultiSettingDlg::Progress() const {
  return winkit::FormatText(GetCatalogString("PRO000100033"),
                            {static_cast<int>(current_ + 1), static_cast<int>(records_.size())});
}

void CSendMultiSettingDlg::OnInitDialog() {
  state.title = GetCatalogString("PRO000100032");
  state.okText = GetCatalogString("MES000161111");
  current_ = 0;
  state.progressText = Progress();
  state.devices = winkit::ListState{};
  // On newer Windows the IPX column gets width 0 but is not removed, which keeps the result text
  // at index kResultColumn.
  state.devices.columns = {{GetCatalogString("MES000001002"), 100},
                           {GetCatalogString("MES000001004"), 100},
                           {GetCatalogString("MES000001005"), newerWindows_ != 0 ? 0 : 100},
                           {GetCatalogString("MES010010082"), 100}};
  for (const DeviceRecord& record : records_) {
    state.devices.AddItem({Field(record.nodeName, sizeof record.nodeName),
                           Field(record.ipAddress, sizeof record.ipAddress),
                           Field(record.ipxAddress, sizeof record.ipxAddress), u""});
  }
  // A failed start is not reported here; the first timer tick finds worker_ null and fills in the
  // rows.
  StartWorker();
  state.running = true;
  state.progressMax = static_cast<int>(records_.size());
  state.progressPos = 0;
  Timers().SetTimer(kSendProgressTimer, kSendProgressPeriodMs);
  StateChanged();
}

void CSendMultiSettingDlg::StartWorker() {
  // Both values are reset before the thread exists. A flag still true from the last device would
  // make the next tick collect a worker that has not finished.
  workerEnded_ = false;
  workerExit_ = kSendNotStarted;
  try {
    worker_ = std::make_unique<std::thread>([this] { RunWorker(); });
  } catch (const std::system_error&) {
    // A null worker_ is how OnTimer learns that no thread could be started.
    worker_.reset();
  }
}

void CSendMultiSettingDlg::RunWorker() {
  std::setlocale(LC_CTYPE, "");
  workerExit_ = SendToCurrentDevice();
  // Set last: whoever sees the flag true may read workerExit_ and the tree's statuses as final.
  workerEnded_ = true;
}

// Runs on the worker thread. The password test's code is passed on unchanged when it is not an
// acceptance, so GetResultText has to know those codes as well as the engine's 0 for a send that
// was carried out.
int CSendMultiSettingDlg::SendToCurrentDevice() {
  if (current_ >= records_.size() || current_ >= deviceIds_.size()) return kSendNotStarted;
  const DeviceRecord record = records_[current_];
  const std::u16string id = deviceIds_[current_];
  std::string password = password_.substr(0, kLongestSendPassword);
  const int tested = TestPasswordOn(NarrowDeviceId(id), record, password);
  if (tested != kPasswordAccepted) return tested;
  SettingsEngine* engine = Seam<SettingsEngine>();
  if (engine == nullptr) return kSendNotStarted;
  if (itemMode_) {
    // Clears the previous device's status, which GetResultText would otherwise report for this
    // one.
    if (item_ != nullptr) item_->combinedStatus = kNoResultYet;
    return engine->SendItemSettings(id, record, itemCategory_, item_, password);
  }
  ResetSendStates(page_);
  return engine->SendAllSettings(id, record, page_, password, pageOption_, closing_);
}

// Exit code 0 defers to the statuses in the tree, so this must run after the worker has ended. A
// page whose leaves hold 0 and 2 gets the success text with the second text appended, while an
// item gets exactly one text chosen by its status.
std::u16string CSendMultiSettingDlg::GetResultText(int exit_code) const {
  if (exit_code == 0) {
    if (itemMode_) {
      const int32_t s = item_ != nullptr ? item_->combinedStatus : kNoResultYet;
      if (s == -1) return GetCatalogString("PRO000100027");
      if (s == 0) return GetCatalogString("PRO000100024");
      if (s == 3) return GetCatalogString("PRO000100025");
      return GetCatalogString("PRO000100026");
    }
    const SendStateFlags flags = CollectSendStates(page_);
    std::u16string text = GetCatalogString("PRO000100024");
    if (flags.refused || flags.noAnswer || flags.other) text += GetCatalogString("PRO000100029");
    return text;
  }
  if (exit_code == kSendPasswordRefused) return NotSentText("PRO000100028");
  if (exit_code == kSendNoAnswer) return NotSentText("PRO000100027");
  return NotSentText("PRO000100026");
}

// Waits for the worker, joins it and writes its result into row current_; the caller advances
// current_ afterwards. OnTimer comes here with the worker already ended, Stop possibly with it
// still sending.
int CSendMultiSettingDlg::CollectWorker() {
  // The windows keep painting and the worker's boxes keep coming while the stop waits.
  if (!workerEnded_.load()) winkit::WaitModal([this] { return workerEnded_.load(); });
  if (worker_ && worker_->joinable()) worker_->join();
  worker_.reset();
  const int exit_code = workerExit_.load();
  if (current_ < state.devices.items.size()) {
    // Grows a shorter row to four cells so that the result cell exists.
    state.devices.items[current_].texts.resize(kResultColumn + 1);
    state.devices.items[current_].texts[kResultColumn] = GetResultText(exit_code);
  }
  return exit_code;
}

void CSendMultiSettingDlg::Finish() {
  Timers().KillTimer(kSendProgressTimer);
  state.okText = GetCatalogString("MES000161110");
  state.progressText = GetCatalogString("PRO000100031");
  state.running = false;
}

void CSendMultiSettingDlg::OnTimer(int id) {
  if (id != kSendProgressTimer || !state.running) return;
  // Without a thread the rest of the run is given up: if the start fails at index 2 of 5 devices,
  // rows 2, 3 and 4 are marked as not sent and the earlier results stay.
  if (worker_ == nullptr) {
    for (size_t row = current_; row < state.devices.items.size(); ++row) {
      state.devices.items[row].texts.resize(kResultColumn + 1);
      state.devices.items[row].texts[kResultColumn] = NotSentText("PRO000100026");
    }
    Finish();
    StateChanged();
    return;
  }
  if (!workerEnded_.load()) return;
  CollectWorker();
  ++current_;
  state.progressPos = static_cast<int>(current_);
  if (!stopped_ && current_ < records_.size()) {
    state.progressText = Progress();
    StartWorker();
  } else {
    Finish();
  }
  StateChanged();
}

// The send in progress is not cut off; its device keeps its real result and the rows after it get
// the stopped text. The timer is killed first so that no tick collects the same worker while
// CollectWorker waits.
void CSendMultiSettingDlg::Stop() {
  Timers().KillTimer(kSendProgressTimer);
  stopped_ = true;
  if (worker_ != nullptr) {
    CollectWorker();
    ++current_;
    state.progressPos = static_cast<int>(current_);
  }
  for (size_t row = current_; row < state.devices.items.size(); ++row) {
    state.devices.items[row].texts.resize(kResultColumn + 1);
    state.devices.items[row].texts[kResultColumn] = GetCatalogString("PRO000100030");
  }
  Finish();
  StateChanged();
}

// While a run is going the button stops it and the window stays open to show the results; a later
// press returns true.
bool CSendMultiSettingDlg::OnOk() {
  if (!state.running) return true;
  Stop();
  return false;
}

void CSendMultiSettingDlg::OnCancel() {
  if (state.running) Stop();
}

}  // namespace unitconf
