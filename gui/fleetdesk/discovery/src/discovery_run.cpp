/*
 * Starts the discover program and shows its progress in a dialog until it ends or the user stops
 * it. OnInitDialog reads the store and registry, estimates the duration, sets the timer and starts
 * the program; each tick then copies the numbers from the shared progress block and lets CheckEnd
 * decide whether the dialog may close. Stop goes the other way, writing a cancel flag into the
 * same block and waiting for the program. With a request the dialog counts towards the requested
 * number of devices and does not wait out the estimated time.
 */
#include "fleetdesk/discovery/discovery_run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/discover_progress.h"
#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/registry.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr uint32_t kDefaultWaitSeconds = 2;
constexpr uint32_t kDefaultThreadCount = 40;
constexpr uint32_t kMaxThreadCount = 64;
constexpr int kAgentBroadcastMinimumSeconds = 45;
constexpr char kSearchArguments[] = "discover.exe -pro -map";
// The request entries the add-device dialog writes into the user folder.
constexpr char kRequestEntriesFile[] = "$$ADDDEVICE$$.TXT";
// discover's answer when a status check runs: no search was made.
constexpr int kExitStatusCheckRunning = -1;
constexpr char16_t kStatusCheckRunningText[] =
    u"Status check is now working. Please try again later.";

const winkit::DialogText kTexts[] = {
    {0, "PRO000050004"},
    {kIdcDiscoverStop, "PRO000050005"},
    {kIdcElapsedLabel, "PRO000050006"},
    {kIdcUnicastLabel, "PRO000050001"},
    {kIdcNewDevicesLabel, "PRO000180002"},
};

std::u16string Decimal(int value) { return winkit::Widen(std::to_string(value)); }

// "%5d / %5d"
std::u16string PositionOfCount(int position, int count) {
  char text[32];
  std::snprintf(text, sizeof text, "%5d / %5d", position, count);
  return winkit::Widen(text);
}

// A missing store or export, or a nonzero answer, gives method 0 with *known false, which tells a
// failed read from a stored 0.
int32_t ReadMethod(const ScopedLibrary* store, bool* known) {
  *known = false;
  if (store == nullptr) return 0;
  auto get = store->Get<PFN_Get_DiscoveryMethod>("Get_DiscoveryMethod");
  int32_t method = 0;
  if (get == nullptr || get(0, &method) != 0) return 0;
  *known = true;
  return method;
}

bool ReadDword(const char* name, uint32_t* value) {
  return plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, name, value) == plat::kRegOk;
}

}  // namespace

// Estimates the search time as the wait per round, times the rounds the threads need, plus half.
// With a wait of 2 seconds, 40 threads, 99 addresses in broadcast mode and 3 types: 100 * 3 = 300
// requests, 300 / 40 rounded up is 8 rounds, 16 seconds, and 24 with the half added. An agent
// broadcast raises that to 45.
int ExpectedSearchSeconds(const SearchDurationInputs& in) {
  int64_t wait = in.wait_is_dword && in.wait_broadcast != 0 ? in.wait_broadcast : kDefaultWaitSeconds;
  // A thread count outside 1 to 64 is replaced by the default, not clamped: 80 gives 40, not 64.
  // This also keeps the division below away from zero.
  const uint32_t threads = in.threads_is_dword && in.thread_count >= 1 && in.thread_count <= kMaxThreadCount
                               ? in.thread_count
                               : kDefaultThreadCount;
  if (in.counts_known) {
    // Broadcast mode adds the all-ones address, which is not part of the counted list.
    const int64_t addresses = in.broadcast_mode ? int64_t{in.broadcast_addresses} + 1 : in.broadcast_addresses;
    const int64_t requests = addresses * in.discovery_types;
    const int64_t factor = static_cast<int64_t>(std::ceil(static_cast<double>(requests) / threads));
    // A factor of 0, from no addresses or no types, must not wipe out the wait, so one round is
    // the least.
    if (factor > 1) wait *= factor;
  }
  int64_t seconds = wait + wait / 2;
  if ((in.method & kMethodAgentBroadcast) != 0 && seconds < kAgentBroadcastMinimumSeconds) {
    seconds = kAgentBroadcastMinimumSeconds;
  }
  // Twice the seconds must fit the 32-bit tick count.
  return seconds > 0x3FFFFFFF ? 0x3FFFFFFF : static_cast<int>(seconds);
}

// The registry values are read even without a store. counts_known is set only at the end, so a
// missing export or a failed count makes the estimate fall back on a single round.
SearchDurationInputs ReadSearchDurationInputs(const ScopedLibrary* store, int32_t method) {
  SearchDurationInputs in;
  in.method = method;
  in.wait_is_dword = ReadDword("Wait_Broadcast", &in.wait_broadcast);
  in.threads_is_dword = ReadDword("ThreadNum_Broadcast", &in.thread_count);
  if (store == nullptr) return in;
  auto types = store->Get<PFN_Get_NumOfDiscoveryType>("Get_NumOfDiscoveryType");
  auto addresses = store->Get<PFN_Get_IPBroadcastNumOfDeviceAddress>("Get_IPBroadcastNumOfDeviceAddress");
  auto mode = store->Get<PFN_Get_IPBroadcastMode>("Get_IPBroadcastMode");
  if (types == nullptr || addresses == nullptr || mode == nullptr) return in;
  // Starts as on, because the answer of mode is not checked below: if the call leaves the value
  // alone, broadcast mode is assumed.
  unsigned char broadcast_mode = 1;
  if (types(&in.discovery_types) != 0 || addresses(&in.broadcast_addresses) != 0) return in;
  mode(&broadcast_mode);
  in.broadcast_mode = broadcast_mode != 0;
  in.counts_known = true;
  return in;
}

CDiscoverExec::CDiscoverExec() = default;

CDiscoverExec::~CDiscoverExec() {
  Timers().KillTimer(kTimerDiscoverProgress);
  // A program still running belongs to the caller's wait; one that ended is reaped here.
  if (started_) plat::WaitProcess(&program_, 0, nullptr);
}

// Without a request the fields for one keep their initial values and request_mode_ is not set, so
// this must run before OnInitDialog reads them.
void CDiscoverExec::Prepare(int process_id, const DiscoverRequest* request) {
  requester_ = process_id;
  if (request != nullptr) {
    template_id_ = request->template_id;
    requested_count_ = request->count;
    added_devices_file_ = request->added_devices_file;
    request_mode_ = true;
  }
}

int CDiscoverExec::Run(int process_id, const DiscoverRequest* request) {
  Prepare(process_id, request);
  return winkit::RunModal(*this);
}

bool CDiscoverExec::MethodShowsElapsed() const {
  return (method_ & (kMethodIpBroadcast | kMethodAgentBroadcast)) != 0;
}

void CDiscoverExec::OnInitDialog() {
  // The search is started only when the given process id is this process. For another id the
  // dialog merely shows the texts and the estimate, with no timer and no program.
  const bool ours = requester_ != 0 && requester_ == plat::CurrentProcessId();
  store_ = std::make_unique<ScopedLibrary>("prefstore.dll");
  const ScopedLibrary* store = store_->Loaded() ? store_.get() : nullptr;
  if (ours) {
    // A store without the method export: nothing starts, no texts; only Stop closes.
    if (store != nullptr && store->Get<PFN_Get_DiscoveryMethod>("Get_DiscoveryMethod") == nullptr) return;
    if (request_mode_) {
      follow_unicast_ = true;
    } else {
      method_ = ReadMethod(store, &method_known_);
      if ((method_ & kMethodIpUnicast) != 0) {
        follow_unicast_ = true;
      } else if (store != nullptr) {
        block_finished_ = true;  // the end does not wait for the block
      }
    }
  }
  const int seconds = ExpectedSearchSeconds(ReadSearchDurationInputs(store, method_));
  state.texts.Set(kIdcExpectedDuration, u"");
  const std::u16string duration = winkit::GetCatalogString("PRO000050003");
  if (!duration.empty()) state.texts.Set(kIdcExpectedDuration, winkit::FormatText(duration, {seconds}));
  if (ours) {
    // Progress is counted in half seconds: an estimate of 24 seconds gives 48 ticks, which is also
    // the end of the elapsed bar.
    expected_ticks_ = 2u * static_cast<uint32_t>(seconds);
    elapsed_ticks_ = 0;
    if (MethodShowsElapsed()) {
      state.elapsed.max = static_cast<int>(expected_ticks_);
    } else {
      state.elapsed.enabled = false;
    }
    state.unicast.max = 0;
    Timers().SetTimer(kTimerDiscoverProgress, kDiscoverTickMs);
    StartProgram();
  } else {
    state.elapsed.max = 2 * seconds;  // shown still, at its start
  }
  SetTexts();
  StateChanged();
}

void CDiscoverExec::SetTexts() {
  winkit::SetDialogTexts(state.texts, kTexts);
  const char* second_label = request_mode_ ? "PRO000180001" : "MES000010003";
  state.texts.SetControlText(kIdcSecondCountLabel, winkit::GetCatalogString(second_label));
  // For a request the elapsed bar is hidden and the unicast bar runs up to the requested count;
  // otherwise the unicast bar is hidden unless the unicast search is followed.
  if (request_mode_) {
    state.elapsed.enabled = false;
    state.elapsed.shown = false;
    state.new_devices = Decimal(0);
    state.second_count = PositionOfCount(0, requested_count_);
    state.unicast.max = requested_count_;
  } else {
    state.new_devices = Decimal(0);
    state.second_count = Decimal(0);
    if (!follow_unicast_) {
      state.unicast.enabled = false;
      state.unicast.shown = false;
    }
  }
}

void CDiscoverExec::StartProgram() {
  std::string command = kSearchArguments;
  if (request_mode_) {
    // The file names stand in quotes so that a path with blanks stays one argument.
    command = "discover.exe -L\"" + added_devices_file_ + "\" -R -U\"" + kRequestEntriesFile +
              "\" -pro -map";
  }
  // Cleared first, so that an error left over from earlier calls is not reported as the reason. If
  // the start fails without setting errno, ENOENT is shown.
  errno = 0;
  started_ = plat::StartCommandLine(command, &program_, true) == 0;
  if (!started_) {
    const int code = errno != 0 ? errno : ENOENT;
    winkit::ShowTextMessage(winkit::GetCatalogString("MES000161116") + winkit::FormatText(u" : %d", {code}),
                            winkit::MB_OK, "MES000161116");
  }
}

void CDiscoverExec::OnTimer(int id) {
  if (id == kTimerDiscoverProgress) {
    ++elapsed_ticks_;
    bool known = false;
    // The method is read again at each tick, so the elapsed bar moves only while the stored method
    // includes one of the two broadcasts.
    method_ = ReadMethod(store_ && store_->Loaded() ? store_.get() : nullptr, &known);
    if (MethodShowsElapsed()) state.elapsed.pos = static_cast<int>(elapsed_ticks_);
    // A request need not wait for the estimate; its first tick already counts as time up.
    if (request_mode_ || elapsed_ticks_ >= expected_ticks_) time_up_ = true;
    ReadProgress();
  }
  CheckEnd();
  StateChanged();
}

void CDiscoverExec::ReadProgress() {
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kDiscoverProgressBlock);
  if (block == nullptr) {
    // Setting this too early does not close the dialog, since CheckEnd also requires that the
    // program was started and has ended.
    block_finished_ = true;  // the program has ended, or not made its block yet
    return;
  }
  // A block too small for the structure is not read, and the numbers from the last good read stay
  // on display.
  if (plat::BlockSize(block) >= sizeof(DiscoverProgress)) {
    DiscoverProgress progress;
    std::memcpy(&progress, plat::BlockData(block), sizeof progress);
    new_devices_ = progress.new_devices;
    unconfigured_devices_ = progress.unconfigured_devices;
    if (follow_unicast_) {
      unicast_position_ = progress.position;
      unicast_range_ = progress.range;
    }
  }
  plat::CloseSharedBlock(block);
  // Only the low 16 bits of range give the end of the bar; 0x0001000A would give 10.
  state.unicast.max = unicast_range_ & 0xFFFF;
  state.unicast.pos = unicast_position_;
  state.new_devices = Decimal(new_devices_);
  state.second_count = request_mode_ ? PositionOfCount(unicast_position_, requested_count_)
                                     : Decimal(unconfigured_devices_);
}

// False as well when the start failed, so CheckEnd does not close the dialog then and it stays
// open until Stop.
bool CDiscoverExec::ProgramEnded() { return started_ && !plat::ProcessRunning(&program_); }

void CDiscoverExec::CheckEnd() {
  // The dialog closes by itself only when the program has ended, the estimated time is over and
  // the block was found gone or is not waited for. A search that ends early therefore stays
  // visible until the estimate has passed. Ended guards against closing twice.
  if (Ended() || !ProgramEnded() || !time_up_ || !block_finished_) return;
  Timers().KillTimer(kTimerDiscoverProgress);
  // The process has already ended, so a wait of 0 is enough to collect its exit code, which the
  // next line needs.
  plat::WaitProcess(&program_, 0, &exit_code_);
  if (exit_code_ == kExitStatusCheckRunning) winkit::MessageBox(kStatusCheckRunningText, winkit::MB_OK);
  EndDialog(1);
}

void CDiscoverExec::OnStop() {
  if (Ended()) return;
  winkit::BusyCursor busy;
  {
    // The lock covers only the write of the cancel flag. It is released at the end of this scope,
    // before the wait below, because a program that needs the same lock to finish would otherwise
    // hold up this dialog.
    GlobalLockGuard lock(names::kDiscoverProgressLock);
    if (plat::SharedBlock* block = plat::OpenSharedBlock(names::kDiscoverProgressBlock)) {
      if (plat::BlockSize(block) >= sizeof(DiscoverProgress)) {
        static_cast<DiscoverProgress*>(plat::BlockData(block))->cancel = 1;
      }
      plat::CloseSharedBlock(block);
    }
  }
  // Stopped before the wait, so that no tick can reach CheckEnd and close the dialog while OnStop
  // is still waiting.
  Timers().KillTimer(kTimerDiscoverProgress);
  if (request_mode_) {
    state.stop_enabled = false;
    StateChanged();
  }
  if (started_) winkit::WaitForProcessModal(&program_, &exit_code_);
  // 2 tells the caller that a request was stopped. A plain search gives 1 here as well as after
  // its normal end.
  EndDialog(request_mode_ ? 2 : 1);
}

void RunDeviceSearch() {
  CDiscoverExec search;
  search.Run(plat::CurrentProcessId(), nullptr);
  // The search object has to outlive this wait, because the process handle belongs to it.
  if (plat::ProcessHandle* program = search.Program()) winkit::WaitForProcessModal(program);
}

}  // namespace fleetdesk
