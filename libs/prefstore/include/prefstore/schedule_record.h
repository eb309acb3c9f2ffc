// Stored layout of the schedule file "ovpschdl.dat" (one 80-byte record per schedule, read
// by the scheduler service as well) and the caller's schedule request.
#pragma once
#include <cstddef>
#include <cstdint>

namespace prefstore {

enum ScheduleTaskKind : uint16_t {
  kTaskDiscovery = 0,
  kTaskStatusRefresh = 1,
  kTaskLogCollection = 2,
  kTaskAgentCheck = 3,
  kTaskTallyCollection = 4,
  kTaskLocalLogCollection = 5,
};
enum ScheduleTimingType : uint16_t { kTimingClock = 0, kTimingInterval = 1 };
enum ScheduleClockKind : uint16_t {
  kClockHourly = 0,
  kClockDaily = 1,
  kClockWeekly = 2,
  kClockMonthly = 3,
  kClockOnce = 4,
};
enum ScheduleIntervalUnit : uint16_t { kUnitHours = 0, kUnitMinutes = 1, kUnitSeconds = 2 };

#pragma pack(push, 1)
struct ScheduleRecord {
  uint16_t recordNumber;      //  0: position in the file
  uint16_t taskKind;          //  2
  uint16_t timingType;        //  4
  uint16_t clockKind;         //  6
  int32_t zero8;              //  8
  uint16_t dayOfWeek;         // 12: 0 = Sunday
  uint16_t dayOfMonth;        // 14
  uint16_t hour;              // 16
  uint16_t minute;            // 18
  uint16_t second;            // 20
  uint8_t zero22[2];          // 22
  int32_t firedFlag;          // 24: kept by the scheduler service
  uint16_t intervalUnit;      // 28
  uint16_t intervalCount;     // 30
  int32_t zero32;             // 32
  int32_t lastIntervalRun;    // 36: kept by the scheduler service
  int32_t lastLogCollection;  // 40: kept by the scheduler service
  int32_t recoveryFlag;       // 44
  uint8_t zero48[32];         // 48
};
#pragma pack(pop)

static_assert(sizeof(ScheduleRecord) == 80);
static_assert(offsetof(ScheduleRecord, dayOfWeek) == 12);
static_assert(offsetof(ScheduleRecord, firedFlag) == 24);
static_assert(offsetof(ScheduleRecord, intervalUnit) == 28);
static_assert(offsetof(ScheduleRecord, lastIntervalRun) == 36);
static_assert(offsetof(ScheduleRecord, recoveryFlag) == 44);

// The caller's request: twelve 32-bit fields.
struct ScheduleRequest {
  int32_t taskKind;
  int32_t timingType;
  int32_t clockKind;
  int32_t dayOfMonth;
  int32_t dayOfWeek;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t intervalUnit;
  int32_t intervalCount;
  int32_t unused[2];
};
static_assert(sizeof(ScheduleRequest) == 48);

}  // namespace prefstore
