// The states of the log progress dialog, named by its running timer: 312 collecting, then
// 313 (CSV report mail) and 314 (XML report mail) when those mails are due, then 315
// finishing. One tick reads the log run's status block and moves the state on; no toolkit,
// so tests drive it over a real block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/log_status_block.h"

namespace fleetdesk {

inline constexpr int kTimerLogCollecting = 312;
inline constexpr int kTimerLogCsvReport = 313;
inline constexpr int kTimerLogXmlReport = 314;
inline constexpr int kTimerLogFinishing = 315;
inline constexpr int kLogProgressTickMs = 100;

// What one look at the status block found.
enum class LogBlockRead {
  kMissing,     // no block: not created yet, or the run is over
  kCancelled,   // its cancel byte is set (by this or another console): keep polling
  kRead,
};
// Reads the block under the name without its lock.
LogBlockRead ReadLogStatusBlock(const char* name, LogStatusBlock* out);

// Sets the byte at `offset` of the named block to 1 under the block's existence lock, taken
// in up to 30 tries 100 ms apart. true when the byte was written; false when the lock stayed
// busy or no block of that size exists (the request is dropped then).
bool SetCancelByte(const char* block_name, const char* lock_name, size_t offset);
// The log run's cancel request: the first byte of its status block.
bool RequestLogCancel(const char* block_name, const char* lock_name);

// What the dialog shows.
struct LogProgressState {
  int range_max = 0;            // progress bar 1094 (0..range_max)
  int position = 0;
  bool cancel_enabled = true;   // Cancel 2
  std::string status_id;        // the catalog id of status 2180
  bool busy = false;            // the wait cursor from the end of collecting on
};

class LogProgressTimer {
 public:
  enum class Action { kContinue, kCancelAndClose };

  LogProgressTimer(bool csv_mail, bool xml_mail) : csv_mail_(csv_mail), xml_mail_(xml_mail) {}

  // One tick: `worker_running` tells whether the operation's worker still exists. Updates
  // the state and the timer id; kCancelAndClose when the run is over.
  Action Tick(bool worker_running, LogBlockRead read, const LogStatusBlock& status,
              LogProgressState* state);

  int timer_id() const { return timer_id_; }
  bool started() const { return started_; }

 private:
  int AfterCollecting() const;
  int AfterCsvReport() const;

  bool csv_mail_, xml_mail_;
  int timer_id_ = kTimerLogCollecting;
  bool started_ = false;
};

}  // namespace fleetdesk
