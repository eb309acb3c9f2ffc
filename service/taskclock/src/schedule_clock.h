// Where the schedule loop takes the time, the local calendar and its pause from. The service
// uses the system's clock; tests put in a clock that steps by one pass at each pause, so
// that schedules are seen over days and months without waiting for them.
#pragma once

#include <ctime>
#include <memory>

#include "stop_signal.h"

namespace taskclock {

// The loop wakes every 3000 ms.
inline constexpr int kPassMilliseconds = 3000;

class ScheduleClock {
 public:
  virtual ~ScheduleClock() = default;
  virtual time_t Now() const = 0;
  // The local calendar: fields of a time, and a time of fields with the system's
  // normalisation (a day beyond the month's end rolls into the next month).
  virtual std::tm ToLocal(time_t t) const;
  virtual time_t FromLocal(std::tm fields) const;
  // The pause after a pass; true when the stop signal came during it.
  virtual bool PauseAfterPass(const StopSignal& stop) = 0;
};

// The system's clock and local time zone; the pause lasts pause_ms (one pass).
class SystemClock final : public ScheduleClock {
 public:
  explicit SystemClock(int pause_ms = kPassMilliseconds) : pause_ms_(pause_ms) {}
  time_t Now() const override { return std::time(nullptr); }
  bool PauseAfterPass(const StopSignal& stop) override { return stop.WaitFor(pause_ms_); }

 private:
  int pause_ms_;
};

// A clock that starts at a given time and moves on by one pass (3 s) at each pause, which
// really lasts pause_ms.
class SteppingClock final : public ScheduleClock {
 public:
  SteppingClock(time_t start, int pause_ms) : now_(start), pause_ms_(pause_ms) {}
  time_t Now() const override { return now_; }
  bool PauseAfterPass(const StopSignal& stop) override;

 private:
  time_t now_;
  int pause_ms_;
};

// The clock of the test settings: $PELORIN_SCHEDULER_CLOCK ("YYYY-MM-DD HH:MM:SS", local
// time) starts a stepping clock; $PELORIN_SCHEDULER_PASS_MS makes a pass last that many
// real milliseconds. Without them the system's clock with 3000 ms passes.
std::unique_ptr<ScheduleClock> ClockFromEnvironment();

}  // namespace taskclock
