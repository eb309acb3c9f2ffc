/*
 * Keeps the schedules as an array of fixed-size records in one user file, where a record's place
 * is its position times the record size. ReadSchedules loads the whole file and mends a damaged
 * one; the changes then overwrite one record in place, append one, or rewrite everything. The
 * functions that read and write do not take the file lock themselves, so a caller needs a
 * ScheduleLock around them to keep a read and its following write together.
 */
#include "schedule_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/locks.h"
#include "store_events.h"
#include "store_folder.h"

namespace prefstore {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

constexpr int kMaxTaskKind = kTaskLocalLogCollection;

// Append mode creates a missing file and leaves the content of an existing one alone.
int EnsureScheduleFile() {
  FilePtr f(OpenUserFile(kScheduleFileName, "ab"));
  return f ? 0 : -1;
}

// An interval needs only its unit and a count from 1 to 65535, the most its 16-bit field can hold.
// A clock schedule needs a valid time and weekday whatever its clock kind, but the day of the
// month is examined only for monthly (1 to 31) and once (0 to 31, so zero is allowed).
bool RequestInRange(const ScheduleRequest& q) {
  if (q.taskKind < 0 || q.taskKind > kMaxTaskKind) return false;
  if (q.timingType == kTimingInterval) {
    return q.intervalUnit >= 0 && q.intervalUnit <= kUnitSeconds && q.intervalCount >= 1 &&
           q.intervalCount <= 65535;
  }
  if (q.timingType != kTimingClock || q.clockKind < 0 || q.clockKind > kClockOnce) return false;
  if (q.hour < 0 || q.hour > 23 || q.minute < 0 || q.minute > 59 || q.second < 0 || q.second > 59)
    return false;
  if (q.dayOfWeek < 0 || q.dayOfWeek > 6) return false;
  if (q.clockKind == kClockMonthly && (q.dayOfMonth <= 0 || q.dayOfMonth > 31)) return false;
  if (q.clockKind == kClockOnce && (q.dayOfMonth < 0 || q.dayOfMonth > 31)) return false;
  return true;
}

// Only the fields of the record's timing type are kept; all others are zero.
ScheduleRecord RecordFrom(const ScheduleRequest& q) {
  ScheduleRecord r{};
  r.taskKind = uint16_t(q.taskKind);
  r.timingType = uint16_t(q.timingType);
  if (q.timingType == kTimingInterval) {
    r.intervalUnit = uint16_t(q.intervalUnit);
    r.intervalCount = uint16_t(q.intervalCount);
    return r;
  }
  r.clockKind = uint16_t(q.clockKind);
  r.dayOfWeek = uint16_t(q.dayOfWeek);
  r.dayOfMonth = uint16_t(q.dayOfMonth);
  r.hour = uint16_t(q.hour);
  r.minute = uint16_t(q.minute);
  r.second = uint16_t(q.second);
  return r;
}

// Two schedules of one task kind that would run at the same times.
bool SameSchedule(const ScheduleRecord& a, const ScheduleRecord& b) {
  if (a.taskKind != b.taskKind || a.timingType != b.timingType) return false;
  if (a.timingType == kTimingInterval) {
    return a.intervalUnit == b.intervalUnit && a.intervalCount == b.intervalCount;
  }
  if (a.clockKind != b.clockKind) return false;
  // Hourly and once schedules match on the clock kind alone, so WriteSchedule accepts only one of
  // each per task kind. For the other kinds the seconds are not compared: daily at 08:30:00 and at
  // 08:30:30 count as the same.
  if (a.clockKind == kClockHourly || a.clockKind == kClockOnce) return true;
  if (a.hour != b.hour || a.minute != b.minute) return false;
  if (a.clockKind == kClockWeekly) return a.dayOfWeek == b.dayOfWeek;
  if (a.clockKind == kClockMonthly) return a.dayOfMonth == b.dayOfMonth;
  return true;
}

std::string Marker(const char* id) { return std::string("<!--OVP_MES:") + id + "-->"; }
std::string MarkerOf(int number) {
  char id[16];
  // The number is padded to nine digits, so 60001 becomes the id MES000060001.
  std::snprintf(id, sizeof id, "MES%09d", number);
  return Marker(id);
}
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Appending puts the record at the end of the file and ignores position. Otherwise "r+b" keeps the
// surrounding records, where a "w" mode would empty the file, and it fails if the file does not
// exist.
int WriteRecordAt(const ScheduleRecord& record, int position, bool append) {
  FilePtr f(OpenUserFile(kScheduleFileName, append ? "ab" : "r+b"));
  if (!f) return -1;
  if (!append && std::fseek(f.get(), long(position) * long(sizeof record), SEEK_SET) != 0) return -1;
  if (std::fwrite(&record, 1, sizeof record, f.get()) != sizeof record) return -1;
  // Flushing here brings a failed write to light while it can still be returned; the closing in
  // FileCloser reports nothing.
  return std::fflush(f.get()) == 0 ? 0 : -1;
}

int RewriteSchedules(const std::vector<ScheduleRecord>& records) {
  std::string file;
  for (size_t i = 0; i < records.size(); ++i) {
    ScheduleRecord r = records[i];
    // Numbers are reassigned from the position, which closes the gap left by a deleted record.
    r.recordNumber = uint16_t(i);
    file.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return ReplaceUserFile(kScheduleFileName, file);
}

// The file's bytes, at most a record more than a file can hold: a longer file is damaged
// whatever lies beyond.
int ReadScheduleBytes(std::string* bytes, bool* longer) {
  FilePtr f(OpenUserFile(kScheduleFileName, "rb"));
  if (!f) return -1;
  constexpr size_t kReadLimit = (kMaxScheduleRecords + 1) * sizeof(ScheduleRecord);
  char block[64 * 1024];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f.get())) > 0) {
    // The subtraction cannot wrap, because append never takes more than room. Once the limit is
    // reached, any further data makes got exceed a room of 0 and ends the loop.
    const size_t room = kReadLimit - bytes->size();
    bytes->append(block, std::min(got, room));
    if (got > room) break;
  }
  // fread returns 0 both at the end and on an error. Telling them apart keeps a half-read file
  // from being treated as a damaged one and replaced.
  if (std::ferror(f.get())) return -1;
  *longer = bytes->size() > kMaxScheduleRecords * sizeof(ScheduleRecord);
  return 0;
}

// A damaged file is never appended to, nor counted as it stands: it is kept aside, and the
// schedules that can be kept take its place (the record of events says so). 0, or -1 when
// the file could not be kept aside or replaced.
int ReplaceDamagedSchedules(const std::vector<ScheduleRecord>& kept) {
  const std::string aside = KeepDamagedFileAside(kScheduleFileName);
  // If the damaged file cannot be kept aside, nothing is rewritten, so its content is not lost.
  if (aside.empty()) return -1;
  const int replaced = RewriteSchedules(kept);
  RecordStoreEvent(std::string(kScheduleFileName) + " was damaged and was kept as " + aside + "; " +
                   (replaced == 0 ? std::to_string(kept.size()) + " sound schedules took its place"
                                  : std::string("the sound schedules could not be written")));
  return replaced;
}

}  // namespace

ScheduleLock::ScheduleLock(bool caller_holds) {
  // A caller that already holds the lock passes true; no handle is stored then, and the destructor
  // leaves the release to that caller.
  if (!caller_holds) {
    LockHandle lock = Acquire_GlobalLock(kScheduleFileLock);
    if (lock == nullptr) return;
    handle_ = lock;
  }
  // Ready means both that the lock is held and that the file can be opened; a failed acquisition
  // returns before this line.
  ready_ = EnsureScheduleFile() == 0;
}

ScheduleLock::~ScheduleLock() {
  if (handle_ != nullptr) {
    LockHandle lock = static_cast<LockHandle>(handle_);
    Release_GlobalMutex(&lock);
  }
}

int ReadSchedules(std::vector<ScheduleRecord>* records) {
  records->clear();
  std::string bytes;
  bool longer = false;
  if (ReadScheduleBytes(&bytes, &longer) != 0) return -1;
  bool sound = false;
  *records = ScheduleRecordsOf(bytes, &sound);
  // A file that had to be mended still gives 0 once its replacement is written, and the caller
  // goes on with the records that were kept.
  if (sound && !longer) return 0;
  return ReplaceDamagedSchedules(*records);
}

const ScheduleRecord* NthOfKind(const std::vector<ScheduleRecord>& records, int task_kind, int n) {
  if (n < 0) return nullptr;
  for (const ScheduleRecord& r : records) {
    // The counter drops only at records of the wanted kind, so n = 0 is the first of that kind,
    // not of the file. The returned pointer refers into the vector and is lost when the vector
    // changes.
    if (r.taskKind == task_kind && n-- == 0) return &r;
  }
  return nullptr;
}

int WriteSchedule(const ScheduleRequest& request, int replace) {
  // A request out of range writes nothing and returns 0, so a result of 0 alone does not tell that
  // a record was stored.
  if (!RequestInRange(request)) return 0;
  std::vector<ScheduleRecord> records;
  if (ReadSchedules(&records) != 0) return -1;
  ScheduleRecord record = RecordFrom(request);
  bool recovery = false;
  // Every record is compared, including the one to be replaced, so replacing a schedule with an
  // equal one also returns -2. The new record takes over the recovery flag if any existing record
  // has it set.
  for (const ScheduleRecord& r : records) {
    recovery = recovery || r.recoveryFlag != 0;
    if (SameSchedule(r, record)) return -2;
  }
  record.recoveryFlag = recovery ? 1 : 0;
  // replace is a position in the whole file, not within a task kind. A negative value or one
  // beyond the last record appends instead, numbered one after the last record.
  if (replace >= 0 && size_t(replace) < records.size()) {
    record.recordNumber = uint16_t(replace);
    return WriteRecordAt(record, replace, false);
  }
  record.recordNumber = records.empty() ? 0 : uint16_t(records.back().recordNumber + 1);
  return WriteRecordAt(record, 0, true);
}

int DeleteSchedule(int task_kind, int n) {
  std::vector<ScheduleRecord> records;
  if (ReadSchedules(&records) != 0) return -1;
  const ScheduleRecord* doomed = NthOfKind(records, task_kind, n);
  if (doomed == nullptr) return -1;
  // The pointer's distance from the start of the vector is the record's index. The whole file is
  // rewritten afterwards because the records behind it all move up by one.
  records.erase(records.begin() + (doomed - records.data()));
  return RewriteSchedules(records);
}

// Mode 0 drops the backup, mode 1 makes one, and mode 2 puts it back; any other mode returns -1.
int BackupSchedules(int mode) {
  switch (mode) {
    case 0:
      RemoveUserFile(kScheduleBackupName);
      return 0;
    case 1: {
      // A damaged file is mended first: its damage never replaces a sound backup.
      std::vector<ScheduleRecord> records;
      if (UserFileExists(kScheduleFileName) && ReadSchedules(&records) != 0) return -1;
      if (CopyUserFile(kScheduleFileName, kScheduleBackupName) == 0) return 0;
      // With no schedule file to copy, an older backup is removed too, so that a later restore
      // cannot bring back schedules from an earlier state. If the file exists and only the copy
      // failed, the old backup stays.
      if (!UserFileExists(kScheduleFileName)) RemoveUserFile(kScheduleBackupName);
      return -1;
    }
    case 2:
      if (!UserFileExists(kScheduleBackupName)) return -1;
      // The backup is moved, not copied, so it can be restored only once.
      return MoveUserFile(kScheduleBackupName, kScheduleFileName);
    default:
      return -1;
  }
}

// Only log-collection records are changed, each in its own place in the file. A failed write stops
// the loop, and the records before it keep the new flag.
int SetRecoveryFlag(int flag) {
  std::vector<ScheduleRecord> records;
  if (ReadSchedules(&records) != 0) return -1;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].taskKind != kTaskLogCollection) continue;
    ScheduleRecord r = records[i];
    // Only the low eight bits survive: 256 is stored as 0 and -1 as 255.
    r.recoveryFlag = int32_t(uint8_t(flag));
    if (WriteRecordAt(r, int(i), false) != 0) return -1;
  }
  return 0;
}

// Builds the description from numbered message markers instead of words. Each unit has two
// markers, the first for a count of 1 and the second for other counts: unit 0 uses 60005 for 1 and
// 60006 for 2.
std::string ExplainSchedule(const ScheduleRecord& r) {
  const std::string lead = MarkerOf(60001) + " ";
  const std::string clock = " (" + TwoDigits(r.hour) + ":" + TwoDigits(r.minute) + ")";
  if (r.timingType == kTimingInterval) {
    static const int kUnitMarkers[3][2] = {{60005, 60006}, {60007, 60008}, {60009, 60010}};
    // Records come from a file and may hold any 16-bit unit; limiting it keeps the table index in
    // range.
    const int unit = r.intervalUnit <= kUnitSeconds ? int(r.intervalUnit) : int(kUnitSeconds);
    return lead + std::to_string(r.intervalCount) + " " +
           MarkerOf(kUnitMarkers[unit][r.intervalCount == 1 ? 0 : 1]);
  }
  switch (r.clockKind) {
    case kClockHourly:
      return lead + MarkerOf(60005) + " (**:" + TwoDigits(r.minute) + ")";
    case kClockDaily:
      return lead + MarkerOf(60002) + clock;
    case kClockWeekly: {
      // Weekdays 0 to 6 map to markers 60011 to 60017; a larger value leaves the day blank.
      const std::string day = r.dayOfWeek <= 6 ? MarkerOf(60011 + r.dayOfWeek) : "";
      return lead + MarkerOf(60003) + " " + day + clock;
    }
    case kClockMonthly:
      return lead + MarkerOf(60004) + " " + MarkerOf(60018) + std::to_string(r.dayOfMonth) + "." +
             MarkerOf(60019) + clock;
    // A once schedule and unknown clock kinds have no description.
    default:
      return "";
  }
}

std::string TallyScheduleText(const std::vector<ScheduleRecord>& records) {
  std::string text;
  for (const ScheduleRecord& r : records) {
    if (r.taskKind != kTaskTallyCollection) continue;
    const std::string time = std::to_string(r.hour) + ":" + TwoDigits(r.minute);
    std::string piece;
    // This ends the text instead of skipping the record: tally schedules after the first interval,
    // hourly or once schedule do not appear.
    if (r.timingType != kTimingClock) break;
    if (r.clockKind == kClockDaily) {
      piece = "D*/*/*_" + time;
    } else if (r.clockKind == kClockWeekly) {
      piece = "W" + std::to_string(r.dayOfWeek) + "_" + time;
    } else if (r.clockKind == kClockMonthly) {
      piece = "D*/*/" + std::to_string(r.dayOfMonth) + "_" + time;
    } else {
      break;
    }
    text += (text.empty() ? "" : "+") + piece;
  }
  return text;
}

}  // namespace prefstore
