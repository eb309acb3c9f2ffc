// Progress of a run for its consumers (the console, the configurator, the firmware update):
// the 12-byte block StatusCheckProgress with "-map", else the text file pollstat.sta in the
// user folder. A consumer stops the run by setting the block's first byte or by writing
// "TRUE" in place of "FALSE" in the file.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "kernel_names.h"
#include "platform/shared_block.h"

namespace pollstat {

#pragma pack(push, 1)
struct StatusCheckProgress {
  uint8_t stop_request;   // 0 go on; a consumer writes non-zero to stop the run
  uint8_t zero[3];
  int32_t done;
  int32_t total;
};
#pragma pack(pop)
static_assert(sizeof(StatusCheckProgress) == 12);

class ProgressReporter {
 public:
  ProgressReporter(const KernelNames& names, bool use_block);
  ~ProgressReporter();
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  // With "-map": creates the block zero-filled. false when it cannot be made. A block that
  // another run already holds (a private run beside a whole-list run) is only watched for
  // the stop request: its counts belong to that run.
  bool CreateBlock();
  // Initial or later report; true = go on, false = stop (or the exchange failed).
  bool Report(bool initial, int32_t done, int32_t total);
  // True when a consumer asked for the stop; only reads, so that a worker can ask before
  // every device whatever the step of its reports.
  bool StopRequested();
  // End of the run: the block is closed (after a pause that lets consumers see the last
  // count) or the progress file removed.
  void Finish(bool pause_before_close);
  // true once a report answered false because a consumer asked for the stop.
  bool StopSeen() const { return stop_seen_; }

 private:
  bool ReportToBlock(bool lock_held, int32_t done, int32_t total);
  bool ReportToFile(bool initial, bool lock_held, int32_t done, int32_t total);

  const KernelNames& names_;
  bool use_block_;
  std::mutex block_guard_;                 // the block handle may be closed by any worker
  plat::SharedBlock* block_ = nullptr;
  bool block_of_other_run_ = false;
  bool file_created_ = false;
  std::atomic<bool> stop_seen_{false};              // only this run's own pollstat.sta is removed
};

// True when the first bytes of a progress file ask for the stop: "TRUE" begins at most
// 19 characters after the start of "<Pollstat Cancel>".
bool ProgressFileAsksStop(const char* text, size_t length);
// True when the text holds "<Pollstat Cancel>" at all.
bool ProgressFileHasCancelTag(const char* text, size_t length);

}  // namespace pollstat
