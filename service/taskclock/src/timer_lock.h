// The timer lock ("Pel_Orin_Red3_TimerOperate_Mutex_Object"): an existence lock over the
// schedule change bytes, which the console takes to set a byte and the scheduler to clear
// them and to write back its run fields.
#pragma once

#include "common/locks.h"

namespace taskclock {

// Up to three tries, 500 ms apart, to create the lock; a try succeeds when nobody else had
// it. The held lock, or null after three failures.
LockHandle LockTimerMutex();
void UnlockTimerMutex(LockHandle* lock);

// The start-up wait: true when the lock could be had (and was given back) within three
// tries; false tells that another scheduler or a console holds it, and the service stops.
bool TimerLockFreeAtStart();

// Holds the timer lock for a scope when it can be had.
class TimerLockGuard {
 public:
  TimerLockGuard() : lock_(LockTimerMutex()) {}
  ~TimerLockGuard() { UnlockTimerMutex(&lock_); }
  TimerLockGuard(const TimerLockGuard&) = delete;
  TimerLockGuard& operator=(const TimerLockGuard&) = delete;
  bool held() const { return lock_ != nullptr; }

 private:
  LockHandle lock_;
};

}  // namespace taskclock
