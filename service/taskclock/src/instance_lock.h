// The scheduler's own lock, held for its whole run: the timer lock is only tried at start and
// given back, so without this a second scheduler ("-debug" started to look while the service
// runs) would start every job a second time.
#pragma once

#include "common/locks.h"

namespace taskclock {

// The lock's name (a file of the installation's runtime folder, as every lock).
inline constexpr char kSchedulerInstanceLock[] = "PLN_Scheduler_Instance";

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // One attempt: true when this process now holds the lock; false when another scheduler
  // holds it (or the lock cannot be made).
  bool Take();
  void Release();

 private:
  LockHandle handle_ = nullptr;
};

}  // namespace taskclock
