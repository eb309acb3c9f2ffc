/*
 * Keeps one global mutex behind handle_, whose non-null value means held, so a repeated Take
 * simply succeeds.
 */
#include "instance_lock.h"

namespace taskclock {

bool InstanceLock::Take() {
  if (handle_ != nullptr) return true;
  bool existed = false;
  if (Create_GlobalMutex(&handle_, kSchedulerInstanceLock, &existed) != 0) handle_ = nullptr;
  return handle_ != nullptr;
}

void InstanceLock::Release() {
  if (handle_ != nullptr) Release_GlobalMutex(&handle_);
}

}  // namespace taskclock
