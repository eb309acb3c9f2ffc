// Stored layout of the schedule file "ovpschdl.dat" (one 80-byte record per schedule, read
// by the scheduler service as well) and the caller's schedule request.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// A file's records cannot be more than its 16-bit record numbers count.
inline constexpr size_t kMaxScheduleRecords = 65536;

// Whether every field that the record's task and timing use holds a value the settings store
// or the scheduler could have written (the fields of the other timing type, and the run fields
// the scheduler keeps, may hold anything). The record number is the file's business.
inline bool IsSoundScheduleRecord(const ScheduleRecord& r) {
  if (r.taskKind > kTaskLocalLogCollection || r.recoveryFlag < 0 || r.recoveryFlag > 0xFF) return false;
  if (r.timingType == kTimingInterval) return r.intervalUnit <= kUnitSeconds && r.intervalCount >= 1;
  if (r.timingType != kTimingClock || r.clockKind > kClockOnce) return false;
  if (r.hour > 23 || r.minute > 59 || r.second > 59 || r.dayOfWeek > 6) return false;
  if (r.clockKind == kClockMonthly) return r.dayOfMonth >= 1 && r.dayOfMonth <= 31;
  return r.clockKind != kClockOnce || r.dayOfMonth <= 31;
}

// The records of a schedule file's contents. A file is sound when it holds a whole number of
// records, at most kMaxScheduleRecords, each numbered by its position and sound itself; for
// any other file *sound is false and the records are those that can be kept: the sound whole
// records in file order (at most kMaxScheduleRecords), renumbered by their new positions.
inline std::vector<ScheduleRecord> ScheduleRecordsOf(const std::string& bytes, bool* sound) {
  std::vector<ScheduleRecord> records;
  *sound = bytes.size() % sizeof(ScheduleRecord) == 0 &&
           bytes.size() / sizeof(ScheduleRecord) <= kMaxScheduleRecords;
  for (size_t at = 0; at + sizeof(ScheduleRecord) <= bytes.size(); at += sizeof(ScheduleRecord)) {
    ScheduleRecord r;
    std::memcpy(&r, bytes.data() + at, sizeof r);
    if (!IsSoundScheduleRecord(r) || records.size() == kMaxScheduleRecords) {
      *sound = false;
      continue;
    }
    if (r.recordNumber != records.size()) *sound = false;
    r.recordNumber = uint16_t(records.size());
    records.push_back(r);
  }
  return records;
}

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
