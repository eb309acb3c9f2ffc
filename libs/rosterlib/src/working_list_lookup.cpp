/*
 * Looks a record up in two steps: the synced index proposes positions and the first is read back
 * from the file, and if that settles nothing, a pass over the file decides.
 */
#include "working_list_lookup.h"

#include <mutex>

#include "working_list_file.h"
#include "record_file_io.h"

int FindWorkingRecord(const std::function<std::vector<uint32_t>(const WorkingListIndex&)>& from_index,
                      const std::function<bool(const DeviceRecord&)>& wanted, DeviceRecord* out) {
  // Held to the end because the descriptor and the index are shared by this process's threads; it
  // does not keep other processes from writing.
  std::lock_guard<std::recursive_mutex> guard(ProcessWorkingListIndexLock());
  FileStamp now;
  int fd = ProcessWorkingListFile().Open(false, &now);
  if (fd < 0) return -1;
  enum { kFound, kMissing, kUnsure } outcome = kUnsure;
  {
    WorkingListIndex& index = ProcessWorkingListIndex();
    if (index.Sync(fd, now, WorkingListIndex::Access::kReader)) {
      std::vector<uint32_t> candidates = from_index(index);
      // After a successful Sync an empty answer is final, so a missing device costs no pass over
      // the file.
      if (candidates.empty()) {
        outcome = kMissing;
      } else {
        DeviceRecord record;
        if (ReadRecordAt(fd, candidates.front(), &record) && wanted(record)) {
          *out = record;
          outcome = kFound;
        }
      }
    }
  }
  // Not vouched for, or not what the index said: the file itself answers.
  bool found = outcome == kFound;
  if (outcome == kUnsure) {
    ForEachRecordInFile(fd, [&](uint32_t, const DeviceRecord& record) {
      if (!wanted(record)) return true;
      *out = record;
      found = true;
      return false;
    });
  }
  return found ? 0 : -1;
}
