// How long the window thread stops answering: a 10 ms timer ticks on it, and the meter
// keeps the largest gap between two ticks. Benchmarks run the work under test on the
// window thread's event loop and read LongestGapMs() afterwards.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace winkit::qt {

class StallMeter {
 public:
  explicit StallMeter(int period_ms = 10);
  void Start();
  void Stop();
  // The largest gap between two ticks (or since Start), in milliseconds.
  double LongestGapMs() const { return longest_ms_; }
  long long Ticks() const { return ticks_; }

 private:
  void Tick();
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ns_ = 0;
  double longest_ms_ = 0;
  long long ticks_ = 0;
};

}  // namespace winkit::qt
