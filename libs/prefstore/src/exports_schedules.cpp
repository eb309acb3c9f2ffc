// Exports of the schedules.
#include <cstring>

#include "common/export_guard.h"
#include "prefstore/prefstore_api.h"
#include "schedule_store.h"

using namespace prefstore;

namespace {

// Lets callers read, add, change, delete and back up schedules through a C interface. The exports
// take a ScheduleLock first and read the records into a local vector where they need them; the
// lock lasts until the return, so a position found in the vector still fits when WriteSchedule
// uses it. Schedules are addressed by kind plus ordinal within that kind, except in
// TimerManager_GetExplainOfSetting, which takes a position among all records. Requests and records
// cross the interface as raw bytes.
constexpr size_t kExplainSize = 256;     // 255 characters and the terminator
constexpr size_t kTallyTextSize = 4096;

// Position of the record an edit of the n-th schedule of the request's kind replaces;
// the status refresh has only one schedule, its first.
int ReplacedPosition(const std::vector<ScheduleRecord>& records, int task_kind, int n) {
  const ScheduleRecord* r = NthOfKind(records, task_kind, n);
  return r == nullptr ? -1 : int(r - records.data());
}

// The caller's 48-byte request; false for none.
bool CopyRequest(const void* request48, ScheduleRequest* request) {
  if (request48 == nullptr) return false;
  // The caller must supply as many bytes as ScheduleRequest has. Copying them also spares the
  // caller any alignment of the buffer.
  std::memcpy(request, request48, sizeof *request);
  return true;
}

}  // namespace

// The count comes from the number of the last record, not from the length of the vector: a last
// number of 6 gives 7, and no records give 0.
PREFSTORE_API int TimerManager_GetNumOfSchedule(int32_t lock_flag, uint32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleLock lock(lock_flag != 0);
    if (!lock.ready() || count == nullptr) return -1;
    std::vector<ScheduleRecord> records;
    if (ReadSchedules(&records) != 0) return -1;
    *count = records.empty() ? 0 : uint32_t(records.back().recordNumber) + 1;
    return 0;
  });
}

PREFSTORE_API int TimerManager_GetScheduleData(int32_t lock_flag, int32_t task_kind, int32_t n, void* record80) {
  return common::GuardExport(-1, [&]() -> int {
    if (record80 == nullptr) return -1;
    // Cleared before the lock is tried, so failures leave zeros. A kind without an n-th schedule
    // also gives 0 with a zeroed record, so callers must look at the record itself.
    std::memset(record80, 0, sizeof(ScheduleRecord));
    ScheduleLock lock(lock_flag != 0);
    if (!lock.ready()) return -1;
    std::vector<ScheduleRecord> records;
    if (ReadSchedules(&records) != 0) return -1;
    if (const ScheduleRecord* r = NthOfKind(records, task_kind, n)) std::memcpy(record80, r, sizeof *r);
    return 0;
  });
}

PREFSTORE_API int TimerManager_GetExplainOfSetting(int32_t lock_flag, int32_t record_number, int32_t* task_kind,
                                                   char* text) {
  return common::GuardExport(-1, [&]() -> int {
    // Preset so that each failure below leaves -1 and an empty text.
    if (task_kind != nullptr) *task_kind = -1;
    if (text != nullptr) text[0] = '\0';
    ScheduleLock lock(lock_flag != 0);
    if (!lock.ready()) return -1;
    std::vector<ScheduleRecord> records;
    if (ReadSchedules(&records) != 0) return -1;
    // The number is used as a position in the vector, counted from 0 over all kinds.
    if (record_number < 0 || size_t(record_number) >= records.size()) return -1;
    const ScheduleRecord& r = records[size_t(record_number)];
    if (task_kind != nullptr) *task_kind = r.taskKind;
    if (text != nullptr) {
      const std::string explained = ExplainSchedule(r);
      // The text buffer must hold 256 bytes; a longer explanation is cut to 255 characters.
      const size_t n = std::min(explained.size(), kExplainSize - 1);
      std::memcpy(text, explained.data(), n);
      text[n] = '\0';
    }
    return 0;
  });
}

PREFSTORE_API int Set_Schedule(const void* request48) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleRequest q;
    if (!CopyRequest(request48, &q)) return -1;
    ScheduleLock lock;
    if (!lock.ready()) return -1;
    int replace = -1;
    // These two kinds overwrite their first existing schedule instead of gaining a second one. For
    // other kinds, or when none exists yet, replace stays -1 and WriteSchedule gets no record to
    // replace.
    if (q.taskKind == kTaskStatusRefresh || q.taskKind == kTaskLocalLogCollection) {
      std::vector<ScheduleRecord> records;
      if (ReadSchedules(&records) != 0) return -1;
      replace = ReplacedPosition(records, q.taskKind, 0);
    }
    return WriteSchedule(q, replace);
  });
}

PREFSTORE_API int Edit_Schedule(int32_t n, const void* request48) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleRequest q;
    if (!CopyRequest(request48, &q)) return -1;
    ScheduleLock lock;
    if (!lock.ready()) return -1;
    std::vector<ScheduleRecord> records;
    if (ReadSchedules(&records) != 0) return -1;
    // For a status refresh the caller's n is ignored and its first schedule is taken.
    const int ordinal = q.taskKind == kTaskStatusRefresh ? 0 : n;
    // If there is no n-th schedule of that kind, -1 is passed on, the same value Set_Schedule uses
    // when it has nothing to replace.
    return WriteSchedule(q, ReplacedPosition(records, q.taskKind, ordinal));
  });
}

PREFSTORE_API int Delete_Schedule(int32_t task_kind, int32_t n) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleLock lock;
    // The lock object lives until the return, so it covers the whole deletion.
    if (!lock.ready()) return -1;
    return DeleteSchedule(task_kind, n);
  });
}

PREFSTORE_API int Backup_Schedule(int32_t mode) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleLock lock;
    if (!lock.ready()) return -1;
    return BackupSchedules(mode);
  });
}

PREFSTORE_API int Get_ScheduleRecovery(char* flag) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleLock lock;
    if (!lock.ready()) return -1;
    std::vector<ScheduleRecord> records;
    if (ReadSchedules(&records) != 0) return -1;
    // Only the first log-collection schedule is asked. Without one the call still gives 0 and
    // leaves the flag untouched, so callers should preset it.
    const ScheduleRecord* r = NthOfKind(records, kTaskLogCollection, 0);
    if (r != nullptr && flag != nullptr) *flag = r->recoveryFlag != 0 ? 1 : 0;
    return 0;
  });
}

PREFSTORE_API int Set_ScheduleRecovery(int32_t flag) {
  return common::GuardExport(-1, [&]() -> int {
    ScheduleLock lock;
    if (!lock.ready()) return -1;
    return SetRecoveryFlag(flag);
  });
}

PREFSTORE_API int Get_QMTallywaySchedule(char* text) {
  return common::GuardExport(-1, [&]() -> int {
    if (text == nullptr) return -1;
    // Emptied before the lock and the read, so their failures leave a terminated text.
    text[0] = '\0';
    ScheduleLock lock;
    if (!lock.ready()) return -1;
    std::vector<ScheduleRecord> records;
    if (ReadSchedules(&records) != 0) return -1;
    const std::string joined = TallyScheduleText(records);
    // The caller's buffer must hold 4096 bytes; longer text is cut to 4095 characters, possibly in
    // the middle of an entry.
    const size_t n = std::min(joined.size(), kTallyTextSize - 1);
    std::memcpy(text, joined.data(), n);
    text[n] = '\0';
    return 0;
  });
}
