// The stop event of the schedule loop: set once by the control handler (a thread, or a
// signal), waited for by the loop between its passes.
#pragma once

#include <atomic>

namespace taskclock {

class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Safe from any thread and from a signal handler.
  void Signal();
  bool IsSignalled() const { return signalled_.load(); }
  // Waits up to timeout_ms; true when the signal is set.
  bool WaitFor(int timeout_ms) const;

 private:
  int event_fd_ = -1;
  std::atomic<bool> signalled_{false};
};

}  // namespace taskclock
