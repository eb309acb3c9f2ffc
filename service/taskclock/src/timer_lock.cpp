/*
 * Takes the timer lock by creating a named mutex; a try counts as success when the name did not
 * exist before, so another holder is noticed by existence. The pauses fall between tries, so a
 * busy lock costs about one second.
 */
#include "timer_lock.h"

#include <chrono>
#include <thread>

#include "common/shared_names.h"

namespace taskclock {
namespace {

constexpr int kTries = 3;
constexpr auto kPause = std::chrono::milliseconds(500);

}  // namespace

LockHandle LockTimerMutex() {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kPause);
    LockHandle handle = nullptr;
    bool existed = false;
    if (Create_GlobalMutex(&handle, names::kScheduleChangeLock, &existed) == 0 && !existed)
      return handle;
  }
  return nullptr;
}

void UnlockTimerMutex(LockHandle* lock) {
  if (*lock != nullptr) Release_GlobalMutex(lock);
}

bool TimerLockFreeAtStart() {
  LockHandle lock = LockTimerMutex();
  if (lock == nullptr) return false;
  UnlockTimerMutex(&lock);
  return true;
}

}  // namespace taskclock
