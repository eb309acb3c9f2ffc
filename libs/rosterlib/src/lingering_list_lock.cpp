#include "lingering_list_lock.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/named_mutex.h"

namespace {

using Clock = std::chrono::steady_clock;

// Looks of the timer that find no kept lock before it waits to be woken instead.
constexpr int kLooksBeforeIdle = 3;

// How often a search asks whether anybody else wants the lock (one system call).
constexpr auto kWantedLookEvery = std::chrono::microseconds(100);

class KeptListLock {
 public:
  LockHandle Take(bool* continued) {
    std::lock_guard<std::mutex> hold(mutex_);
    LockHandle handle = kept_;
    *continued = handle != nullptr;
    kept_ = nullptr;
    return handle;
  }

  void Keep(LockHandle* handle) {
    LockHandle given = *handle;
    *handle = nullptr;
    if (given == nullptr) return;
    // Somebody else waits (or holds a handle and will): the lock goes back now, as it
    // always did at the end of an add. Asked once every kWantedLookEvery of a search, so
    // that nobody waits for longer than that (and the add it ends with).
    const Clock::time_point now = Clock::now();
    bool look = now - last_look_.load() >= kWantedLookEvery;
    if (look) last_look_ = now;
    if (look && plat::MutexWantedByOthers(given)) {
      Release_GlobalMutex(&given);
      return;
    }
    std::unique_lock<std::mutex> hold(mutex_);
    if (ended_ || kept_ != nullptr || !TimerRunning()) {
      hold.unlock();
      Release_GlobalMutex(&given);
      return;
    }
    kept_ = given;
    until_ = now + kListLockLinger;
    // A timer that waits for an older time finds the new one when it wakes: only an idle
    // timer needs waking (a search thus wakes it about once a kListLockLinger).
    bool wake = timer_idle_;
    hold.unlock();
    if (wake) wake_.notify_one();
  }

  void GiveBack() {
    LockHandle handle;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      handle = kept_;
      kept_ = nullptr;
    }
    if (handle != nullptr) Release_GlobalMutex(&handle);
  }

  void End() {
    std::thread* timer;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      ended_ = true;
      timer = timer_;
      timer_ = nullptr;
    }
    wake_.notify_one();
    // Joined before the library's code goes away with its unload.
    if (timer != nullptr && timer->joinable()) timer->join();
    delete timer;
    GiveBack();
  }

 private:
  // Under mutex_. Starts the timer on first use; false when it cannot be started.
  bool TimerRunning() {
    if (timer_ != nullptr) return true;
    static std::once_flag fork_handlers;
    std::call_once(fork_handlers, [] {
      pthread_atfork(&KeptListLock::BeforeFork, &KeptListLock::AfterForkInParent,
                     &KeptListLock::AfterForkInChild);
    });
    // At exit, static objects go in the reverse order of their making: this one, made after
    // the platform's lock-file pool (a handle exists), ends the timer while the pool that
    // its last release uses is still there.
    static TimerEnder ender;
    try {
      timer_ = new std::thread([this] { RunTimer(); });
    } catch (...) {
      timer_ = nullptr;  // no timer, no keeping: every add gives its lock back
    }
    return timer_ != nullptr;
  }

  void RunTimer() {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!ended_) {
      if (kept_ == nullptr && ++looks_without_lock_ > kLooksBeforeIdle) {
        timer_idle_ = true;
        wake_.wait(hold);
        timer_idle_ = false;
        looks_without_lock_ = 0;
      } else if (kept_ == nullptr) {
        // A writer of this process probably has it and keeps it again in a moment: look
        // again then rather than be woken for it.
        wake_.wait_for(hold, kListLockLinger);
      } else if (Clock::now() >= until_) {
        LockHandle handle = kept_;
        kept_ = nullptr;
        Release_GlobalMutex(&handle);
        looks_without_lock_ = kLooksBeforeIdle;  // given back: nothing to look for
      } else {
        looks_without_lock_ = 0;
        wake_.wait_until(hold, until_);
      }
    }
  }

  struct TimerEnder {
    ~TimerEnder();
  };

  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

  std::mutex mutex_;
  std::condition_variable wake_;
  LockHandle kept_ = nullptr;
  Clock::time_point until_;
  std::atomic<Clock::time_point> last_look_{Clock::time_point()};
  std::thread* timer_ = nullptr;
  bool timer_idle_ = true;  // waits for a lock to keep, with no time to wake at
  int looks_without_lock_ = 0;
  bool ended_ = false;
};

// Never destroyed: the library's unload ends it explicitly (EndKeptListLock), whatever the
// order of its destructors.
KeptListLock& Kept() {
  static KeptListLock* kept = new KeptListLock;
  return *kept;
}

KeptListLock::TimerEnder::~TimerEnder() { Kept().End(); }

void KeptListLock::BeforeFork() { Kept().mutex_.lock(); }

void KeptListLock::AfterForkInParent() { Kept().mutex_.unlock(); }

// The child has no timer, and the kept handle's descriptor shares the parent's open file
// description: closing it in the child drops nothing of the parent's lock (the platform's
// own fork handler, registered before any handle existed, has already marked the handle as
// the parent's), and the child never takes it over.
void KeptListLock::AfterForkInChild() {
  KeptListLock& kept = Kept();
  kept.timer_ = nullptr;  // the thread is the parent's; its object is left alone
  LockHandle inherited = kept.kept_;
  kept.kept_ = nullptr;
  kept.mutex_.unlock();
  if (inherited != nullptr) plat::CloseMutex(inherited);
}

}  // namespace

LockHandle TakeKeptListWriterLock(bool* continued) { return Kept().Take(continued); }

void KeepListWriterLock(LockHandle* handle) {
  if (handle != nullptr) Kept().Keep(handle);
}

void GiveBackKeptListLock() { Kept().GiveBack(); }

void EndKeptListLock() { Kept().End(); }
