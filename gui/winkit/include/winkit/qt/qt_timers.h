// A TimerHost of QTimers: each id its own timer, ticking on the window thread into the
// callback (the controller's OnTimer).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "winkit/lifetime.h"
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

// The timers of a controller (a TimerClient with OnTimer(id)), hosted by its view while both
// live: they tick into OnTimer while the controller lives, and the view's end stops them and
// gives a living controller back its manual timers.
template <class C>
class HostedTimers {
 public:
  explicit HostedTimers(Guarded<C> controller)
      : controller_(controller), timers_(WhileLives(controller, [](C& c, int id) { c.OnTimer(id); })) {
    if (C* c = controller_.Get()) c->SetTimerHost(&timers_);
  }
  ~HostedTimers() {
    timers_.KillAll();
    if (C* c = controller_.Get()) c->SetTimerHost(nullptr);
  }
  HostedTimers(const HostedTimers&) = delete;
  HostedTimers& operator=(const HostedTimers&) = delete;

 private:
  Guarded<C> controller_;
  QtTimers timers_;
};

}  // namespace winkit::qt
