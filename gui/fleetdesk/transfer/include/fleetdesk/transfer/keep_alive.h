// Keeps a device's settings session alive: every interval (15 s) a POST with empty
// credentials and body to the session's event-fetch path, from a thread of its own, so that
// neither the window nor the device's worker waits for it. The requests of all keep-alives
// of one dialog pass one lock, as the dialog's timer handler did.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fleetdesk {

inline constexpr int kKeepAliveIntervalMs = 15000;

class KeepAlive {
 public:
  KeepAlive(std::mutex& dialog_lock, std::string host, std::string fetch_path, int interval_ms);
  ~KeepAlive();   // stops and waits for a request in progress
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  void Run();

  std::mutex& dialog_lock_;
  const std::string host_;
  const std::string fetch_path_;
  const int interval_ms_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace fleetdesk
