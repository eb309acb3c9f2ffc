// ScheduleChangeFlags: the four change bytes "Global\OVPTIMER_SHARED_MEMORY_KEY_FOR_PELORIN"
// that the scheduler creates and keeps while it runs. The console sets byte 0 after changing
// the discovery schedules, 1 the status refresh, 2 the network log and 3 the local log
// schedules, each under the timer lock; the scheduler clears them under the same lock.
#pragma once

#include <array>
#include <cstdint>

namespace plat {
struct SharedBlock;
}

namespace taskclock {

enum ChangeByte {
  kDiscoveryChanged = 0,
  kStatusRefreshChanged,
  kNetworkLogChanged,
  kLocalLogChanged
};
using ScheduleChanges = std::array<bool, 4>;

class ScheduleChangeBlock {
 public:
  ScheduleChangeBlock() = default;
  ~ScheduleChangeBlock();
  ScheduleChangeBlock(const ScheduleChangeBlock&) = delete;
  ScheduleChangeBlock& operator=(const ScheduleChangeBlock&) = delete;

  // Creates the block (every user may write it) and clears its bytes under the timer lock.
  bool Create();
  // True when any byte is set (read without the lock, as a hint).
  bool AnySet() const;
  // Under the timer lock: the bytes that are set, then all four cleared. false (nothing
  // cleared) when the lock cannot be had.
  bool TakeChanges(ScheduleChanges* changes);
  void Close();

 private:
  volatile uint8_t* Bytes() const;
  plat::SharedBlock* block_ = nullptr;
};

}  // namespace taskclock
