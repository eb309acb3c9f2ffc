// Start-up's windows without a screen: the document, the view and the frame as plain
// controllers, with timers the test ticks itself.
#pragma once

#include <memory>

#include "fleetdesk/app.h"
#include "fleetdesk/console_parts.h"
#include "winkit/timers.h"

namespace fleetdesk_test {

class HeadlessWindows : public fleetdesk::ConsoleWindows {
 public:
  bool CreateFrame(fleetdesk::CfleetdeskApp& app) override {
    ++frames_made;
    parts = std::make_unique<fleetdesk::ConsoleParts>(app, timers);
    if (!parts->Create()) {
      parts.reset();
      return false;
    }
    return true;
  }
  void ShowMainWindow() override { shown = true; }
  void CloseMainWindow() override { close_requested = true; }

  winkit::ManualTimers timers;
  std::unique_ptr<fleetdesk::ConsoleParts> parts;
  int frames_made = 0;
  bool shown = false;
  bool close_requested = false;
};

}  // namespace fleetdesk_test
