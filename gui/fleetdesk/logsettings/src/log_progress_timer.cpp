/*
 * Reads the log status block, sets cancel bytes, and turns each reading into the next state of the
 * progress window. LogProgressTimer goes from collecting through the optional CSV and XML mail
 * stages to finishing, and its timer id names the current stage. Tick advances at most one stage
 * at a time and does not touch the window itself; it fills LogProgressState and tells the caller
 * whether to go on or close.
 */
#include "fleetdesk/logsettings/log_progress_timer.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#include "common/locks.h"
#include "platform/shared_block.h"

namespace fleetdesk {

namespace {

constexpr int kCancelLockTries = 30;
constexpr auto kCancelLockPause = std::chrono::milliseconds(100);

}  // namespace

LogBlockRead ReadLogStatusBlock(const char* name, LogStatusBlock* out) {
  plat::SharedBlock* block = plat::OpenSharedBlock(name);
  if (block == nullptr) return LogBlockRead::kMissing;
  LogBlockRead read = LogBlockRead::kCancelled;  // a block too small to read is polled again
  if (plat::BlockSize(block) >= sizeof(LogStatusBlock)) {
    std::memcpy(out, plat::BlockData(block), sizeof(LogStatusBlock));
    uint8_t cancel = 0;
    std::memcpy(&cancel, &out->cancel, 1);
    read = cancel != 0 ? LogBlockRead::kCancelled : LogBlockRead::kRead;
  }
  plat::CloseSharedBlock(block);
  return read;
}

// Gives up with false after 30 failed tries for the lock, which makes 29 pauses of 100 ms or about
// 2.9 seconds. The offset lets blocks with different layouts share the function.
bool SetCancelByte(const char* block_name, const char* lock_name, size_t offset) {
  LockHandle lock = nullptr;
  for (int attempt = 0;; ++attempt) {
    bool busy = false;
    if (Create_GlobalMutex(&lock, lock_name, &busy) == 0 && !busy && lock != nullptr) break;
    if (attempt + 1 >= kCancelLockTries) return false;
    std::this_thread::sleep_for(kCancelLockPause);
  }
  bool set = false;
  if (plat::SharedBlock* block = plat::OpenSharedBlock(block_name); block != nullptr) {
    // The byte at offset exists only if the block is longer than offset.
    if (plat::BlockSize(block) > offset) {
      const uint8_t one = 1;
      std::memcpy(static_cast<uint8_t*>(plat::BlockData(block)) + offset, &one, 1);
      set = true;
    }
    plat::CloseSharedBlock(block);
  }
  Release_GlobalMutex(&lock);
  return set;
}

bool RequestLogCancel(const char* block_name, const char* lock_name) {
  return SetCancelByte(block_name, lock_name, offsetof(LogStatusBlock, cancel));
}

// Stages without a mail are skipped: with XML alone, collecting is followed directly by the XML
// stage.
int LogProgressTimer::AfterCollecting() const {
  if (csv_mail_) return kTimerLogCsvReport;
  return AfterCsvReport();
}

int LogProgressTimer::AfterCsvReport() const {
  return xml_mail_ ? kTimerLogXmlReport : kTimerLogFinishing;
}

LogProgressTimer::Action LogProgressTimer::Tick(bool worker_running, LogBlockRead read,
                                                const LogStatusBlock& status, LogProgressState* state) {
  if (!worker_running && started_) return Action::kCancelAndClose;
  // Before the start a missing block means the worker has not made it yet; after it, the
  // run is over.
  if (read == LogBlockRead::kMissing) return started_ ? Action::kCancelAndClose : Action::kContinue;
  if (read == LogBlockRead::kCancelled) return Action::kContinue;
  switch (timer_id_) {
    case kTimerLogCollecting:
      if (!started_) {
        // The run counts as started once total is not 0. With total 8, this tick sets the range,
        // the bar follows done from the next tick, and done 8 moves on to the next stage.
        if (status.total != 0) {
          state->range_max = status.total;
          started_ = true;
        }
        break;
      }
      state->position = status.done;
      if (status.done >= status.total) {
        timer_id_ = AfterCollecting();
        state->cancel_enabled = false;
        state->busy = true;
      }
      break;
    case kTimerLogCsvReport:
      if (status.csv_phase != kLogPhaseNotBegun) state->status_id = "MES000070043";
      if (status.csv_phase == kLogPhaseFinished) timer_id_ = AfterCsvReport();
      break;
    case kTimerLogXmlReport:
      if (status.xml_phase != kLogPhaseNotBegun) state->status_id = "MES000070052";
      if (status.xml_phase == kLogPhaseFinished) timer_id_ = kTimerLogFinishing;
      break;
    // Finishing changes nothing here; the run then ends through the checks at the top or the close
    // posted by the worker.
    default:
      break;
  }
  return Action::kContinue;
}

}  // namespace fleetdesk
