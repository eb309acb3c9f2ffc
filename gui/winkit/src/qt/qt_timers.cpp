/*
 * Runs timers known by number on top of QTimer and reports each expiry by its id to one callback.
 * A timer is made at first use and kept when stopped, ready for another start.
 */
#include "winkit/qt/qt_timers.h"

namespace winkit::qt {

void QtTimers::SetTimer(int id, int period_ms) {
  auto& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { on_timer_(id); });
  }
  // On a running timer this begins the wait afresh with the new period.
  timer->start(period_ms);
}

void QtTimers::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

bool QtTimers::IsTimerRunning(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

int QtTimers::TimerPeriod(int id) const {
  return IsTimerRunning(id) ? timers_.at(id)->interval() : 0;
}

void QtTimers::KillAll() {
  for (auto& [id, timer] : timers_) timer->stop();
}

}  // namespace winkit::qt
