// What the schedule loop tells the service manager and the event log. The service reports
// to systemd and the journal; debug mode and tests report nowhere or to a console.
#pragma once

#include <string>

namespace taskclock {

class ServiceReports {
 public:
  virtual ~ServiceReports() = default;
  // Before each start step.
  virtual void StartPending() {}
  // After the change bytes were cleared: the loop runs.
  virtual void Running() {}
  // A failure the administrator must see; error_number is the system's error (0 when none).
  virtual void Error(const std::string& text, int error_number) = 0;
};

}  // namespace taskclock
