// A TimerHost of QTimers: each id its own timer, ticking on the window thread into the
// callback (the controller's OnTimer).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "winkit/timers.h"

namespace winkit::qt {

class QtTimers : public TimerHost {
 public:
  explicit QtTimers(std::function<void(int id)> on_timer) : on_timer_(std::move(on_timer)) {}

  void SetTimer(int id, int period_ms) override;
  void KillTimer(int id) override;
  bool IsTimerRunning(int id) const override;
  int TimerPeriod(int id) const override;
  void KillAll();

 private:
  std::function<void(int)> on_timer_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
};

}  // namespace winkit::qt
