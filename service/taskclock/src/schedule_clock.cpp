/*
 * Gives the schedule loop its time and its pause, with two environment variables choosing between
 * the system's clock and a stepping one. The pause is read first because both clocks take it. The
 * temporary SystemClock serves only as the calendar that turns the start text into a time; text
 * that does not parse leaves the system's clock in use.
 */
#include "schedule_clock.h"

#include <cstdio>
#include <cstdlib>

namespace taskclock {
namespace {

int PauseFromEnvironment() {
  const char* text = std::getenv("PELORIN_SCHEDULER_PASS_MS");
  if (text == nullptr || text[0] == '\0') return kPassMilliseconds;
  const int value = std::atoi(text);
  // The setting only shortens the pass.
  return value >= 1 && value <= kPassMilliseconds ? value : kPassMilliseconds;
}

bool StartFromEnvironment(const ScheduleClock& calendar, time_t* start) {
  const char* text = std::getenv("PELORIN_SCHEDULER_CLOCK");
  if (text == nullptr || text[0] == '\0') return false;
  std::tm fields{};
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                  &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6)
    return false;
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  *start = calendar.FromLocal(fields);
  return *start != time_t(-1);
}

}  // namespace

std::tm ScheduleClock::ToLocal(time_t t) const {
  std::tm fields{};
  localtime_r(&t, &fields);
  return fields;
}

time_t ScheduleClock::FromLocal(std::tm fields) const {
  // With -1 mktime works out itself whether daylight saving applies, whatever the caller left in
  // the field.
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

bool SteppingClock::PauseAfterPass(const StopSignal& stop) {
  if (stop.WaitFor(pause_ms_)) return true;
  // Moves by the full 3 s however short the real pause is: at 10 ms a pass, a day's 28800 passes
  // pause for about 288 s.
  now_ += kPassMilliseconds / 1000;
  return false;
}

std::unique_ptr<ScheduleClock> ClockFromEnvironment() {
  const int pause_ms = PauseFromEnvironment();
  SystemClock system(pause_ms);
  time_t start = 0;
  if (StartFromEnvironment(system, &start)) return std::make_unique<SteppingClock>(start, pause_ms);
  return std::make_unique<SystemClock>(pause_ms);
}

}  // namespace taskclock
