/*
 * Loads the schedule table from a file of fixed-size records and later writes back what the runs
 * changed. Each public load, read or store holds the schedule file lock from start to end, so a
 * read and the write that follows it form one step for others using that lock. Loading adds
 * missing status refresh and agent check records to the file, then resets run state in memory
 * only. StoreRunFields patches single fields into the file's current bytes, which leaves schedule
 * edits made there since loading in place.
 */
#include "schedule_file.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/locks.h"
#include "common/shared_names.h"
#include "common/user_folder.h"
#include "platform/replace_file.h"
#include "schedule_rules.h"

namespace taskclock {
namespace {

using namespace prefstore;

constexpr size_t kRecordSize = sizeof(ScheduleRecord);

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

ScheduleRecord DefaultRecord(uint16_t number, uint16_t task_kind) {
  ScheduleRecord r{};
  r.recordNumber = number;
  r.taskKind = task_kind;
  r.timingType = kTimingInterval;
  r.intervalUnit = kUnitMinutes;
  r.intervalCount = 5;
  return r;
}

bool CreateWhenMissing(const std::string& path) {
  struct stat st;
  // Something other than a regular file under this name, such as a folder, is a failure and is not
  // replaced.
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return plat::ReplaceFileContents(path, "", plat::FileAccess::kShared) == 0;
}

// All records of a file that holds at least one: the count is the last record's number + 1
// and must fit the file.
bool ReadRecords(const std::string& path, off_t size, ScheduleTable* table) {
  if (size < off_t(kRecordSize)) return false;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  ScheduleRecord last;
  if (std::fseek(file.get(), long(size - off_t(kRecordSize)), SEEK_SET) != 0 ||
      std::fread(&last, kRecordSize, 1, file.get()) != 1)
    return false;
  // In a file of five records, a last number of 4 gives a count of 5. A last number of 6 would ask
  // for seven records and is refused below; a last number of 2 reads only the first three.
  const size_t count = size_t(last.recordNumber) + 1;
  if (off_t(count * kRecordSize) > size) return false;
  ScheduleTable records(count);
  if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
      std::fread(records.data(), kRecordSize, count, file.get()) != count)
    return false;
  // Swapped in only after every read succeeded, so a failure leaves the caller's table as it was.
  table->swap(records);
  return true;
}

// Reads the file under the lock the caller holds; a missing file is created empty.
bool ReadLocked(const std::string& path, ScheduleTable* table) {
  if (!CreateWhenMissing(path)) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (st.st_size == 0) {
    table->clear();
    return true;
  }
  return ReadRecords(path, st.st_size, table);
}

// The whole file, at most as large as the most records a file can count.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size_t(st.st_size) > (kMaxScheduleRecords + 1) * kRecordSize) return false;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  bytes->assign(size_t(st.st_size), '\0');
  return std::fread(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
}

bool WriteAll(const std::string& path, const void* data, size_t size, plat::FileAccess access) {
  return plat::ReplaceFileContents(path, data, size, access) == 0;
}

int FirstOfKind(const ScheduleTable& table, uint16_t task_kind) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].taskKind == task_kind) return int(i);
  }
  return -1;
}

// The table with the status refresh record first and the agent check record second (the
// defaults where the file has none), then every other record in file order, renumbered.
ScheduleTable Rebuilt(const ScheduleTable& table, int refresh, int agent_check) {
  // An index of -1 means that the kind is absent. A file holding discovery, agent check and log
  // records becomes default refresh, agent check, discovery, log. Further records of the two kinds
  // are kept among the rest.
  ScheduleTable out;
  out.push_back(refresh >= 0 ? table[size_t(refresh)] : DefaultStatusRefreshRecord());
  out.push_back(agent_check >= 0 ? table[size_t(agent_check)] : DefaultAgentCheckRecord());
  for (size_t i = 0; i < table.size(); ++i) {
    if (int(i) != refresh && int(i) != agent_check) out.push_back(table[i]);
  }
  // ReadRecords takes the count from the last record's number, so the numbers must match the
  // positions or the next read would cut the table short or fail.
  for (size_t i = 0; i < out.size(); ++i) out[i].recordNumber = uint16_t(i);
  return out;
}

}  // namespace

void SetLoadState(ScheduleTable* table, time_t now) {
  for (ScheduleRecord& r : *table) {
    r.lastIntervalRun = int32_t(now);
    // A one-time clock schedule keeps its flag across restarts, and StoreRunFields saves the flag
    // for just those records. For all others the stored flag is dropped at load.
    if (r.timingType != kTimingClock || r.clockKind != kClockOnce) r.firedFlag = 0;
  }
}

std::string UserScheduleFilePath() {
  char path[1024];
  Get_UserFolder().ResolvePath(names::kScheduleFile, path, sizeof path);
  return path;
}

ScheduleRecord DefaultStatusRefreshRecord() { return DefaultRecord(0, kTaskStatusRefresh); }
ScheduleRecord DefaultAgentCheckRecord() { return DefaultRecord(1, kTaskAgentCheck); }

bool LoadScheduleAtStart(const std::string& path, time_t now, ScheduleTable* table) {
  GlobalLockGuard lock(names::kScheduleFileLock);
  if (!lock.held()) return false;
  ScheduleTable records;
  if (!ReadLocked(path, &records)) return false;
  if (records.empty()) {
    records = {DefaultStatusRefreshRecord(), DefaultAgentCheckRecord()};
    // A new file is shared by every user's console, as the settings store's files are.
    if (!WriteAll(path, records.data(), records.size() * kRecordSize, plat::FileAccess::kShared))
      return false;
  } else {
    const int refresh = FirstOfKind(records, kTaskStatusRefresh);
    const int agent_check = FirstOfKind(records, kTaskAgentCheck);
    if (refresh < 0 || agent_check < 0) {
      records = Rebuilt(records, refresh, agent_check);
      // Rebuilt can add up to two records, so a nearly full table may pass the limit. Checking
      // before the write leaves the file untouched in that case.
      if (records.size() > kMaxScheduleRecords) return false;
      if (!WriteAll(path, records.data(), records.size() * kRecordSize,
                    plat::FileAccess::kKeepOrShared))
        return false;
    }
  }
  // Comes after the writes, so the reset run fields do not reach the file here.
  SetLoadState(&records, now);
  table->swap(records);
  return true;
}

bool ReadScheduleFile(const std::string& path, ScheduleTable* table) {
  GlobalLockGuard lock(names::kScheduleFileLock);
  return lock.held() && ReadLocked(path, table);
}

bool StoreRunFields(const std::string& path, const ScheduleTable& table) {
  GlobalLockGuard lock(names::kScheduleFileLock);
  if (!lock.held()) return false;
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  const size_t in_file = bytes.size() / kRecordSize;
  bool changed = false;
  // The file may have gained or lost records since the table was loaded, so the loop stops at the
  // shorter of the two.
  for (size_t i = 0; i < table.size() && i < in_file; ++i) {
    const ScheduleRecord& kept = table[i];
    const bool once = kept.timingType == kTimingClock && kept.clockKind == kClockOnce;
    // Without a log collection time and without a one-time flag there is nothing to save for this
    // record.
    if (kept.lastLogCollection <= 0 && !once) continue;
    ScheduleRecord stored;
    std::memcpy(&stored, bytes.data() + i * kRecordSize, kRecordSize);
    // A record moved by a change the scheduler has not read yet keeps its own fields.
    if (!IsSameSchedule(stored, kept)) continue;
    char* at = bytes.data() + i * kRecordSize;
    // Only these four bytes are overwritten, not the whole record, so fields that IsSameSchedule
    // does not compare keep the file's values.
    std::memcpy(at + offsetof(ScheduleRecord, lastLogCollection), &kept.lastLogCollection, 4);
    if (once) std::memcpy(at + offsetof(ScheduleRecord, firedFlag), &kept.firedFlag, 4);
    changed = true;
  }
  return !changed || plat::ReplaceFileContents(path, bytes, plat::FileAccess::kKeepOrShared) == 0;
}

}  // namespace taskclock
