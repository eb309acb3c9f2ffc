/*
 * Blocks the caller until a condition holds, while the interaction goes on pumping events without
 * user input under a busy cursor. The waits for a process and for threads are conditions handed to
 * the same polling loop.
 */
#include "winkit/modal_wait.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "winkit/interaction.h"

namespace winkit {

BusyCursor::BusyCursor() { CurrentInteraction().SetBusyCursor(true); }
BusyCursor::~BusyCursor() { CurrentInteraction().SetBusyCursor(false); }

bool WaitModal(const std::function<bool()>& done, int poll_ms, int timeout_ms) {
  BusyCursor busy;
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    // A negative timeout waits without limit. The condition is asked before the clock, so one
    // already met succeeds even with a timeout of 0.
    if (timeout_ms >= 0 &&
        std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeout_ms)) {
      return false;
    }
    CurrentInteraction().PumpWithoutInput(poll_ms);
  }
  return true;
}

void WaitForProcessModal(plat::ProcessHandle* process, int* exit_code) {
  int code = 0;
  WaitModal([&] { return plat::WaitProcess(process, 0, &code) != plat::kWaitTimeout; });
  if (exit_code != nullptr) *exit_code = code;
}

void RunThreadsModal(const std::vector<std::function<void()>>& jobs) {
  // Counts every job before the first thread starts, so it cannot reach zero while jobs are still
  // being launched.
  std::atomic<size_t> running{jobs.size()};
  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (const auto& job : jobs) {
    threads.emplace_back([&running, &job] {
      job();
      running.fetch_sub(1);
    });
  }
  WaitModal([&] { return running.load() == 0; }, 20);
  // A thread may still be returning after its decrement, and destroying a joinable std::thread
  // ends the program.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace winkit
