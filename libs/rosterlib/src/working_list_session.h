// One writer's use of the working list "tmp.dat" while it holds the writer lock: finds
// records through this process's index, writes them in place or appends, and at the end
// journals what it wrote so that every other process can follow.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "common/device_record.h"
#include "working_list_file.h"
#include "working_list_index.h"

class WorkingListSession {
 public:
  // Opens "tmp.dat" for reading and writing. The caller holds the writer lock; with
  // lock_continued it has held it without a break since this process's last add
  // (ListWriterLock::continued), so the file is as that add left it.
  explicit WorkingListSession(bool lock_continued = false);
  // Journals the writes and closes the file.
  ~WorkingListSession();
  WorkingListSession(const WorkingListSession&) = delete;
  WorkingListSession& operator=(const WorkingListSession&) = delete;

  // false when "tmp.dat" could not be opened.
  bool ok() const { return fd_ >= 0; }

  // The first record in file order with that MAC; false when there is none.
  bool FindFirstByMac(const uint8_t mac[6], uint32_t* position, DeviceRecord* record);
  // Calls visit for each record matching the key (its first 27 characters), in file order,
  // until it returns false.
  void ForEachWithKey(const char* key,
                      const std::function<bool(uint32_t position, DeviceRecord& record)>& visit);

  // Whole records in the file, and the number of the last one (0 without records).
  uint32_t RecordCount();
  uint32_t LastRecordNumber();

  // Writes a record in place; false on a failed write.
  bool Write(uint32_t position, const DeviceRecord& record);
  // Appends a record at the end of the file; false on a failed write.
  bool Append(const DeviceRecord& record);

 private:
  // Positions of the records for which wanted is true, in file order, from the index when
  // it can be trusted and every record it names holds what it says; otherwise from a pass
  // over the file.
  std::vector<uint32_t> Find(const std::function<std::vector<uint32_t>()>& from_index,
                             const std::function<bool(const DeviceRecord&)>& wanted,
                             bool first_only);
  void Wrote(uint64_t offset, bool written);
  std::vector<uint32_t> Scan(const std::function<bool(const DeviceRecord&)>& wanted,
                             bool first_only);

  std::unique_lock<std::recursive_mutex> guard_;
  WorkingListIndex& index_;
  WorkingListFile& file_;
  int fd_ = -1;
  uint64_t size_ = 0;             // the file's length as this session left it
  bool size_known_ = true;        // false after a failed write
  bool trusted_ = false;          // the index describes the file
  bool renewed_ = false;          // the file is no longer what the journal can describe
  bool wrote_ = false;
  std::vector<uint32_t> written_;
};

// After "tmp.dat" was made anew, emptied or removed by this process (the writer lock is
// held): every index of the list, in every process, is read anew from the file.
void JournalWorkingListMadeAnew();

// Before a whole-file pass over "tmp.dat" (open as fd, the writer lock held): when the file
// is not what the journal says (another program replaced it), every index is read anew.
void JournalChangesFromOutside(int fd);
