// A console started as the program starts it (every library bound), without a screen: the
// test ticks the frame's timers and runs the window thread's posted work itself.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "console_fixture.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "headless_windows.h"

namespace fleetdesk_test {

class RunningConsoleTest : public ConsoleTest {
 protected:
  // Starts the console on the installation as it is now.
  void StartConsole() {
    app_ = std::make_unique<fleetdesk::CfleetdeskApp>();
    windows_ = std::make_unique<HeadlessWindows>();
    ASSERT_TRUE(app_->InitInstance(*windows_, {"-Embedding"}));
    ASSERT_NE(windows_->parts, nullptr);
    parts().view.SetDisplay({nullptr, [this](bool) { ++refills_; }, nullptr, nullptr});
    // The first table comes from a worker.
    ASSERT_TRUE(ui_.RunPostedUntil([this] { return !doc().IsBuilding(); }, 60000));
  }
  void StopConsole() {
    ui_.RunPosted();
    windows_.reset();
    if (app_) app_->ExitInstance();
    app_.reset();
  }
  void TearDown() override {
    StopConsole();
    ConsoleTest::TearDown();
  }

  fleetdesk::ConsoleParts& parts() { return *windows_->parts; }
  fleetdesk::CMainFrame& frame() { return parts().frame; }
  fleetdesk::CfleetdeskDoc& doc() { return parts().doc; }
  fleetdesk::CfleetdeskView& view() { return parts().view; }
  winkit::ManualTimers& timers() { return windows_->timers; }

  // Ticks the running timers in real time (102 every 100 ms, 103 every second) and runs the
  // posted work, until done() holds; false when the limit passed.
  bool RunTimersUntil(const std::function<bool()>& done, int timeout_ms = 60000) {
    const auto start = std::chrono::steady_clock::now();
    auto last_watch = start;
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now - start > std::chrono::milliseconds(timeout_ms)) return false;
      if (timers().IsTimerRunning(fleetdesk::kTimerStatusProgress)) {
        frame().OnTimer(fleetdesk::kTimerStatusProgress);
      }
      if (now - last_watch >= std::chrono::seconds(1)) {
        frame().OnTimer(fleetdesk::kTimerWatch);
        last_watch = now;
      }
      ui_.PumpWithoutInput(100);
    }
    return true;
  }
  // Until no check is followed and no table is being built.
  bool WaitForQuiet(int timeout_ms = 60000) {
    return RunTimersUntil([this] {
      return !frame().OwnRunActive() && !frame().State().progress_visible && !doc().IsBuilding();
    }, timeout_ms);
  }
  // The document's row of an address; null when none.
  const fleetdesk::DeviceListRow* RowOf(const std::string& address) {
    for (const auto& row : doc().Rows())
      if (row.ipv4 == address) return &row;
    return nullptr;
  }

  std::unique_ptr<fleetdesk::CfleetdeskApp> app_;
  std::unique_ptr<HeadlessWindows> windows_;
  int refills_ = 0;
};

}  // namespace fleetdesk_test
