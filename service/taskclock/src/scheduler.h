// The schedule loop: reads the schedule file at start, then every pass reloads it when the
// console signalled a change, catches up a missed network log collection, and starts every
// due record's job; at stop it writes the run fields back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance_lock.h"
#include "job_launcher.h"
#include "schedule_change_block.h"
#include "schedule_clock.h"
#include "schedule_file.h"
#include "schedule_recovery.h"
#include "service_reports.h"
#include "stop_signal.h"

namespace taskclock {

class Scheduler {
 public:
  Scheduler(std::string schedule_path, ScheduleClock& clock, JobLauncher& launcher,
            ServiceReports& reports)
      : schedule_path_(std::move(schedule_path)),
        clock_(clock),
        launcher_(launcher),
        reports_(reports) {}

  // The start steps: the scheduler's own lock (held until Stop), the start-up wait on the
  // timer lock, the schedule file, the change bytes. false when the service must stop
  // without running.
  bool Start();
  // One pass: recovery check, reload when changed, every record's due test and job. A
  // clock record runs once in a local hour that the clock repeats, and a record whose
  // minute the clock skipped runs right after the jump.
  void Pass();
  // Writes the run fields back and gives up the change bytes.
  void Stop();

  const ScheduleTable& table() const { return table_; }
  const RecoveryState& recovery() const { return recovery_; }

 private:
  void ReloadIfChanged();
  void ApplyReload(ScheduleTable fresh, const ScheduleChanges& changes, time_t now);
  void StartJob(ScheduleRecord& record, time_t now);

  std::string schedule_path_;
  ScheduleClock& clock_;
  JobLauncher& launcher_;
  ServiceReports& reports_;
  ScheduleTable table_;
  ScheduleChangeBlock changes_;
  // Changes taken from the block whose reload has not succeeded yet.
  ScheduleChanges pending_{};
  RecoveryState recovery_;
  // When each record of the table last started its job (0: not in this run).
  std::vector<time_t> last_runs_;
  // The local wall-clock minute of the last pass (-1 before the first).
  int64_t last_wall_minute_ = -1;
  InstanceLock instance_;
};

// Start, report running, a pass and a pause until the stop signal, stop. 0 when the loop
// ran, -1 when a start step failed.
int RunSchedulerLoop(Scheduler& scheduler, ScheduleClock& clock, const StopSignal& stop,
                     ServiceReports& reports);

}  // namespace taskclock
