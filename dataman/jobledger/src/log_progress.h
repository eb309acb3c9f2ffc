// The progress block of a log run (common/log_status_block.h): the caller creates it before
// the run and polls it; the run opens it, writes it once per device and per report phase,
// and stops when the caller has set the cancel byte. One run per process at a time (the run
// lock), so the opened block is process-wide state.
#pragma once

#include <cstdint>

#include "common/locks.h"

namespace jobledger {

// Opens the caller's block and clears it (the phases too when clear_phases). false when no
// caller created it.
bool OpenProgressBlock(bool clear_phases);
void CloseProgressBlock();

// Writes done, total and the phases. false when the run is to stop: the caller set the cancel
// byte, or the block is gone; for the first write of a run also when the status lock is
// busy (later writes go on without it).
bool WriteLogStatus(bool first, int32_t done, int32_t total, int32_t csv_phase,
                    int32_t xml_phase);

// One attempt at an existence lock; null when busy.
LockHandle TryLock(const char* name);
// Waits for an existence lock: 10 ms before the first attempt and after every attempt.
LockHandle WaitLock(const char* name);
// Releases a lock taken above.
void Unlock(LockHandle* handle);

// Holds a WaitLock for one scope.
class WaitedLock {
 public:
  explicit WaitedLock(const char* name) : handle_(WaitLock(name)), beside_(LockBesideNamedLock(name)) {}
  ~WaitedLock() {
    beside_.unlock();
    Unlock(&handle_);
  }
  WaitedLock(const WaitedLock&) = delete;
  WaitedLock& operator=(const WaitedLock&) = delete;

 private:
  LockHandle handle_;
  std::unique_lock<std::mutex> beside_;   // for the run's threads (LockBesideNamedLock)
};

}  // namespace jobledger
