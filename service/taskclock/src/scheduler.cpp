#include "scheduler.h"

#include <cerrno>

#include "schedule_rules.h"
#include "timer_lock.h"

namespace taskclock {
namespace {

using namespace prefstore;

bool AnyChange(const ScheduleChanges& changes) {
  for (bool c : changes) {
    if (c) return true;
  }
  return false;
}

// Which change byte restarts the interval of a task kind (byte 3 only causes the reload).
int ChangeByteOfTask(uint16_t task_kind) {
  switch (task_kind) {
    case kTaskDiscovery:
      return kDiscoveryChanged;
    case kTaskStatusRefresh:
      return kStatusRefreshChanged;
    case kTaskLogCollection:
      return kNetworkLogChanged;
    default:
      return -1;
  }
}

}  // namespace

bool Scheduler::Start() {
  if (!instance_.Take()) {
    reports_.Error(std::string("another scheduler runs for this installation (it holds the lock ") +
                       kSchedulerInstanceLock + "); this one ends",
                   EBUSY);
    return false;
  }
  if (!TimerLockFreeAtStart()) {
    instance_.Release();
    reports_.Error("the timer lock stays busy; another scheduler runs", EBUSY);
    return false;
  }
  reports_.StartPending();
  if (!LoadScheduleAtStart(schedule_path_, clock_.Now(), &table_)) {
    instance_.Release();
    reports_.Error("the schedule file " + schedule_path_ + " cannot be read or written",
                   errno != 0 ? errno : EIO);
    return false;
  }
  reports_.StartPending();
  if (!changes_.Create()) {
    instance_.Release();
    reports_.Error("the schedule change bytes cannot be created", errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

void Scheduler::Pass() {
  const time_t now = clock_.Now();
  if (RecoveryCheckDue(recovery_, now)) CheckRecovery(table_, now, clock_, &recovery_);
  ReloadIfChanged();
  last_runs_.resize(table_.size(), 0);
  const int64_t wall_minute = WallMinute(now, clock_);
  for (size_t i = 0; i < table_.size(); ++i) {
    ScheduleRecord& record = table_[i];
    bool due = false;
    if (record.timingType == kTimingClock) {
      due = TakeClockRecordDue(record, now, clock_) &&
            !RanBeforeRepeatedHour(record, last_runs_[i], now);
      if (!due && last_wall_minute_ >= 0)
        due = MatchesSkippedMinute(record, last_wall_minute_, wall_minute);
    } else if (record.timingType == kTimingInterval) {
      due = TakeIntervalRecordDue(record, now);
    }
    // A record that is due and selected for recovery starts its job once.
    if (TakeRecoveryStart(int(i), record, &recovery_)) due = true;
    if (due) {
      last_runs_[i] = now;
      StartJob(record, now);
    }
  }
  last_wall_minute_ = wall_minute;
}

void Scheduler::StartJob(ScheduleRecord& record, time_t now) {
  const JobCommand* command = CommandForTask(record.taskKind);
  if (command == nullptr) return;
  if (record.taskKind == kTaskLogCollection) record.lastLogCollection = int32_t(now);
  // One program that cannot be started must not stop the others: it is reported and the
  // walk goes on.
  errno = 0;
  if (!launcher_.Launch(*command)) {
    const int error = errno != 0 ? errno : ENOENT;
    reports_.Error(
        std::string("the job ") + command->program + " " + command->options + " cannot be started",
        error);
  }
}

void Scheduler::ReloadIfChanged() {
  if (changes_.AnySet()) {
    ScheduleChanges taken{};
    // The lock may be busy: the bytes stay set and the next pass tries again.
    if (changes_.TakeChanges(&taken)) {
      for (size_t i = 0; i < taken.size(); ++i) pending_[i] = pending_[i] || taken[i];
    }
  }
  if (!AnyChange(pending_)) return;
  ScheduleTable fresh;
  // A file that cannot be read keeps the old table, and the change stays pending, so the
  // next pass reads it again.
  if (!ReadScheduleFile(schedule_path_, &fresh)) return;
  const ScheduleChanges applied = pending_;
  pending_ = {};
  ApplyReload(std::move(fresh), applied, clock_.Now());
}

void Scheduler::ApplyReload(ScheduleTable fresh, const ScheduleChanges& changes, time_t now) {
  SetLoadState(&fresh, now);
  std::vector<time_t> fresh_runs(fresh.size(), 0);
  for (size_t n = 0; n < fresh.size(); ++n) {
    ScheduleRecord& record = fresh[n];
    for (size_t o = 0; o < table_.size(); ++o) {
      const ScheduleRecord& old = table_[o];
      if (!IsSameSchedule(old, record)) continue;
      if (o < last_runs_.size()) fresh_runs[n] = last_runs_[o];
      // A collection started since the last stop is known only here until the stop writes
      // it back: the file's time is older.
      if (old.lastLogCollection > record.lastLogCollection)
        record.lastLogCollection = old.lastLogCollection;
      if (record.timingType == kTimingClock) {
        record.firedFlag = old.firedFlag;
      } else {
        record.lastIntervalRun = old.lastIntervalRun;
      }
      break;
    }
    const int byte = ChangeByteOfTask(record.taskKind);
    if (byte >= 0 && changes[size_t(byte)]) record.lastIntervalRun = int32_t(now);
  }
  table_.swap(fresh);
  last_runs_.swap(fresh_runs);
  // A selection made on the old table is made again on the new one.
  if (recovery_.selected >= 0 && !recovery_.caught_up)
    CheckRecovery(table_, now, clock_, &recovery_);
}

void Scheduler::Stop() {
  bool any = false;
  for (const ScheduleRecord& r : table_) {
    any = any || r.lastLogCollection > 0 ||
          (r.timingType == kTimingClock && r.clockKind == kClockOnce);
  }
  if (any) {
    TimerLockGuard lock;
    if (!lock.held()) {
      reports_.Error("the timer lock stays busy; the run fields are not written back", EBUSY);
    } else if (!StoreRunFields(schedule_path_, table_)) {
      reports_.Error("the run fields cannot be written to " + schedule_path_,
                     errno != 0 ? errno : EIO);
    }
  }
  changes_.Close();
  table_.clear();
  last_runs_.clear();
  last_wall_minute_ = -1;
  instance_.Release();
}

int RunSchedulerLoop(Scheduler& scheduler, ScheduleClock& clock, const StopSignal& stop,
                     ServiceReports& reports) {
  if (!scheduler.Start()) return -1;
  reports.Running();
  while (!stop.IsSignalled()) {
    scheduler.Pass();
    if (clock.PauseAfterPass(stop)) break;
  }
  scheduler.Stop();
  return 0;
}

}  // namespace taskclock
