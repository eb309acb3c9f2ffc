/*
 * Chooses the one log collection to make up for and hands it out once, with RecoveryState carrying
 * the choice from CheckRecovery to the record walk.
 */
#include "schedule_recovery.h"

#include "schedule_rules.h"

namespace taskclock {

using namespace prefstore;

void CheckRecovery(const ScheduleTable& table, time_t now, const ScheduleClock& clock,
                   RecoveryState* state) {
  int latest_occurrence = -1, latest_collection = -1;
  time_t occurrence_time = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const ScheduleRecord& r = table[i];
    if (r.taskKind != kTaskLogCollection || r.timingType != kTimingClock || r.recoveryFlag == 0)
      continue;
    // In a clock record lastIntervalRun is the time of the last load or reload, so later
    // occurrences are not considered here.
    const time_t previous = PreviousOccurrence(r.lastIntervalRun, r, clock);
    if (latest_occurrence < 0 || previous > occurrence_time) {
      latest_occurrence = int(i);
      occurrence_time = previous;
    }
    if (latest_collection < 0 ||
        r.lastLogCollection > table[size_t(latest_collection)].lastLogCollection)
      latest_collection = int(i);
  }
  state->selected = latest_occurrence;
  // Another record's collection counts too: 02:00 prescribed here and 02:05 collected there is
  // caught up.
  state->caught_up = latest_occurrence >= 0 && latest_collection >= 0 &&
                     occurrence_time <= time_t(table[size_t(latest_collection)].lastLogCollection);
  state->last_check = now;
}

bool TakeRecoveryStart(int index, ScheduleRecord& record, RecoveryState* state) {
  if (index != state->selected || state->caught_up) return false;
  // Holds until the next check, which then sees the lastLogCollection set by StartJob.
  state->caught_up = true;
  record.firedFlag = 1;
  return true;
}

}  // namespace taskclock
