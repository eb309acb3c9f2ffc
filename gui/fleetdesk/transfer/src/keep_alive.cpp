/*
 * Sends a POST to one host at a fixed interval from its own thread until the object is destroyed.
 * The destructor sets the stop flag under the mutex, wakes the thread and joins it.
 */
#include "fleetdesk/transfer/keep_alive.h"

#include <chrono>

#include "fleetdesk/transfer/web_client.h"

namespace fleetdesk {

KeepAlive::KeepAlive(std::mutex& dialog_lock, std::string host, std::string fetch_path,
                     int interval_ms)
    : dialog_lock_(dialog_lock), host_(std::move(host)), fetch_path_(std::move(fetch_path)),
      interval_ms_(interval_ms), thread_([this] { Run(); }) {}

KeepAlive::~KeepAlive() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void KeepAlive::Run() {
  std::unique_lock<std::mutex> hold(mutex_);
  // wait_for returns the predicate's value: false after a timeout sends a request, true ends the
  // loop. The first request therefore goes out one interval after the start.
  while (!wake_.wait_for(hold, std::chrono::milliseconds(interval_ms_), [this] { return stop_; })) {
    // Released during the request so that the destructor can set stop_ meanwhile; the join still
    // waits for a request under way.
    hold.unlock();
    {
      std::lock_guard<std::mutex> request(dialog_lock_);
      int status = -1;
      std::string reply;
      SendRequest(kMethodPost, host_, fetch_path_, "", "", "", &status, &reply);
    }
    hold.lock();
  }
}

}  // namespace fleetdesk
