// The schedules of "ovpschdl.dat": one 80-byte ScheduleRecord per schedule, numbered by
// position. The scheduler service reads the same file (and writes a few fields of it)
// without taking the store's lock.
#pragma once
#include <string>
#include <vector>

#include "common/shared_names.h"
#include "prefstore/schedule_record.h"

namespace prefstore {

inline constexpr const char* kScheduleFileName = names::kScheduleFile;
inline constexpr char kScheduleBackupName[] = "ovpschdl_backup.dat";
inline constexpr const char* kScheduleFileLock = names::kScheduleFileLock;

// Holds the schedule lock for one scope unless the caller holds it already.
class ScheduleLock {
 public:
  explicit ScheduleLock(bool caller_holds = false);
  ~ScheduleLock();
  ScheduleLock(const ScheduleLock&) = delete;
  ScheduleLock& operator=(const ScheduleLock&) = delete;
  // True when the lock is held (by this object or the caller) and the file exists.
  bool ready() const { return ready_; }

 private:
  void* handle_ = nullptr;
  bool ready_ = false;
};

// All records in file order. A damaged file (see ScheduleRecordsOf) is first kept aside and
// replaced by the schedules that can be kept. 0 or -1.
int ReadSchedules(std::vector<ScheduleRecord>* records);
// The n-th record of the task kind, or null.
const ScheduleRecord* NthOfKind(const std::vector<ScheduleRecord>& records, int task_kind, int n);

// Writes the request as a new record, or in place of the record at `replace` (a position,
// -1 for none). 0, -2 when an equal schedule exists, 0 without writing for values out of
// range, -1 on a write failure.
int WriteSchedule(const ScheduleRequest& request, int replace);
// Removes the n-th record of the task kind and renumbers the rest. 0 or -1.
int DeleteSchedule(int task_kind, int n);
int BackupSchedules(int mode);
int SetRecoveryFlag(int flag);

// The explanation text of a record with message markers for the console.
std::string ExplainSchedule(const ScheduleRecord& record);
// The tally-server text of the task-kind-4 records.
std::string TallyScheduleText(const std::vector<ScheduleRecord>& records);

}  // namespace prefstore
