// Timers by id, as the windows of the design use them ("timer 103 every second"). A
// controller asks its TimerHost to start and stop its timers and has an OnTimer(id) that
// the host calls. The window program's host is a Qt one (winkit/qt/qt_timers.h); tests use
// ManualTimers and call OnTimer themselves, so that every tick is the test's decision.
#pragma once

#include <map>

namespace winkit {

class TimerHost {
 public:
  virtual ~TimerHost() = default;
  // Starts the timer, or restarts it with the new period when it runs.
  virtual void SetTimer(int id, int period_ms) = 0;
  virtual void KillTimer(int id) = 0;
  virtual bool IsTimerRunning(int id) const = 0;
  // The period of a running timer; 0 when it is not running.
  virtual int TimerPeriod(int id) const = 0;
};

// Remembers which timers run and with which period; nothing ticks by itself.
class ManualTimers : public TimerHost {
 public:
  void SetTimer(int id, int period_ms) override { running_[id] = period_ms; }
  void KillTimer(int id) override { running_.erase(id); }
  bool IsTimerRunning(int id) const override { return running_.count(id) != 0; }
  int TimerPeriod(int id) const override {
    auto it = running_.find(id);
    return it == running_.end() ? 0 : it->second;
  }

 private:
  std::map<int, int> running_;
};

// A controller's timers: the host set by its window, or manual ones until one is set, so a
// controller made by a test runs its timers without a window.
class TimerClient {
 public:
  // Null gives the controller back its manual timers.
  void SetTimerHost(TimerHost* timers) { timers_ = timers != nullptr ? timers : &manual_timers_; }
  TimerHost& Timers() { return *timers_; }

 protected:
  TimerClient() = default;
  ~TimerClient() = default;
  // A copy would point at the other controller's manual timers.
  TimerClient(const TimerClient&) = delete;
  TimerClient& operator=(const TimerClient&) = delete;

 private:
  ManualTimers manual_timers_;
  TimerHost* timers_ = &manual_timers_;
};

}  // namespace winkit
