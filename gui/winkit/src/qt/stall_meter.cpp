/*
 * Measures how long the event loop was held up, as the longest gap between timer ticks. With a 10
 * ms period, a handler that blocks for 200 ms shows as a gap of about 200.
 */
#include "winkit/qt/stall_meter.h"

namespace winkit::qt {

StallMeter::StallMeter(int period_ms) {
  timer_.setInterval(period_ms);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void StallMeter::Start() {
  longest_ms_ = 0;
  ticks_ = 0;
  clock_.start();
  last_ns_ = 0;
  timer_.start();
}

void StallMeter::Stop() {
  // Counts a stall not yet ended by a tick.
  Tick();
  timer_.stop();
}

void StallMeter::Tick() {
  const qint64 now = clock_.nsecsElapsed();
  const double gap = static_cast<double>(now - last_ns_) / 1e6;
  if (gap > longest_ms_) longest_ms_ = gap;
  last_ns_ = now;
  ++ticks_;
}

}  // namespace winkit::qt
