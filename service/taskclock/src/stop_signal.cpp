/*
 * An atomic flag holds the stop state, and an eventfd wakes a waiter early. Signal stores the flag
 * before it writes, so a WaitFor woken by poll finds it set. The counter is not read back, so the
 * descriptor stays readable and the stop stays set.
 */
#include "stop_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

namespace taskclock {

StopSignal::StopSignal() : event_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
  if (event_fd_ >= 0) ::close(event_fd_);
}

void StopSignal::Signal() {
  signalled_.store(true);
  if (event_fd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(event_fd_, &one, sizeof one);
  }
}

bool StopSignal::WaitFor(int timeout_ms) const {
  if (signalled_.load()) return true;
  if (event_fd_ < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return signalled_.load();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!signalled_.load()) {
    // Taken anew from the fixed deadline, so a poll cut short by EINTR does not lengthen the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{event_fd_, POLLIN, 0};
    if (::poll(&p, 1, int(left)) < 0 && errno != EINTR) break;
  }
  return signalled_.load();
}

}  // namespace taskclock
