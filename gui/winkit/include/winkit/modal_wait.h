// Waits that keep the windows painting while input is blocked: for a program the user
// started (a device search), for worker threads, or for any condition. The wait cursor
// shows for the whole wait. Everything goes through the program's Interaction, so a test's
// ScriptedInteraction waits the same way without a screen.
#pragma once

#include <functional>
#include <vector>

#include "platform/process.h"

namespace winkit {

// The wait cursor for one scope.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Until done() holds, looking every poll_ms. timeout_ms < 0 waits without limit; false
// when the limit passed first.
bool WaitModal(const std::function<bool()>& done, int poll_ms = 50, int timeout_ms = -1);
// Until the process ended, without limit; its exit code (plat::WaitProcess) in *exit_code.
void WaitForProcessModal(plat::ProcessHandle* process, int* exit_code = nullptr);
// Runs each job on a thread of its own and waits until all of them ended.
void RunThreadsModal(const std::vector<std::function<void()>>& jobs);

}  // namespace winkit
