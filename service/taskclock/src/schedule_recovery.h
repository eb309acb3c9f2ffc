// Schedule recovery: a network log collection that was missed while the service did not run
// is caught up once. About once an hour the loop selects, among the network log records with
// the recovery flag, the one whose last prescribed time is the latest, and compares it with
// the latest collection any of them started; the record walk then starts the selected
// record once when its time is not covered.
#pragma once

#include <ctime>

#include "schedule_clock.h"
#include "schedule_file.h"

namespace taskclock {

inline constexpr time_t kRecoveryCheckSeconds = 3600;

struct RecoveryState {
  time_t last_check = 0;
  int selected = -1;  // index of the selected record in the table, -1 for none
  bool caught_up = false;
};

// True when more than an hour passed since the last check.
inline bool RecoveryCheckDue(const RecoveryState& state, time_t now) {
  return now - state.last_check > kRecoveryCheckSeconds;
}

void CheckRecovery(const ScheduleTable& table, time_t now, const ScheduleClock& clock,
                   RecoveryState* state);

// In the record walk: true (once) when record `index` is the selected one and its time is
// not caught up yet; its fired flag is then set.
bool TakeRecoveryStart(int index, ScheduleRecord& record, RecoveryState* state);

}  // namespace taskclock
