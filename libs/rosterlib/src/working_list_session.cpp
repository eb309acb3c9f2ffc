#include "working_list_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "list_files.h"
#include "record_file_io.h"

WorkingListSession::WorkingListSession(bool lock_continued)
    : guard_(ProcessWorkingListIndexLock()),
      index_(ProcessWorkingListIndex()),
      file_(ProcessWorkingListFile()) {
  FileStamp now;
  fd_ = file_.Open(true, &now, lock_continued);
  if (fd_ < 0) return;
  size_ = now.size;
  trusted_ = index_.Sync(fd_, now, WorkingListIndex::Access::kWriter);
}

WorkingListSession::~WorkingListSession() {
  if (fd_ < 0) return;
  if (!written_.empty() || renewed_) {
    // Only a session that wrote sets the file's time: the time of "tmp.dat" means its
    // last change to the opening of the list.
    FileStamp stamp = {};
    bool stamped = wrote_ && file_.StampOwnWrite(size_known_, size_, &stamp);
    if (!stamped && !StampOfOpenFile(fd_, &stamp)) stamp = FileStamp();
    JournalHead head = renewed_ ? JournalNewEpoch(stamp) : JournalRecordWrites(written_, stamp);
    if (trusted_) {
      index_.Adopt(head);
    } else {
      index_.Invalidate();
    }
  }
}

std::vector<uint32_t> WorkingListSession::Scan(
    const std::function<bool(const DeviceRecord&)>& wanted, bool first_only) {
  std::vector<uint32_t> found;
  ForEachRecordInFile(fd_, [&](uint32_t position, const DeviceRecord& record) {
    if (wanted(record)) found.push_back(position);
    return !(first_only && !found.empty());
  });
  return found;
}

std::vector<uint32_t> WorkingListSession::Find(
    const std::function<std::vector<uint32_t>()>& from_index,
    const std::function<bool(const DeviceRecord&)>& wanted, bool first_only) {
  // Two chances for the index: as it is, and read anew when a record was not what it said.
  for (int attempt = 0; attempt < 2 && trusted_; ++attempt) {
    std::vector<uint32_t> found;
    bool holds = true;
    for (uint32_t position : from_index()) {
      DeviceRecord head;
      if (!ReadRecordHeadAt(fd_, position, &head) || !wanted(head)) {
        holds = false;
        break;
      }
      found.push_back(position);
      if (first_only) break;
    }
    if (holds) return found;
    trusted_ = index_.Rebuild(fd_);
    renewed_ = renewed_ || trusted_;  // other processes' indexes may be as wrong as this one
  }
  return Scan(wanted, first_only);
}

bool WorkingListSession::FindFirstByMac(const uint8_t mac[6], uint32_t* position,
                                        DeviceRecord* record) {
  if (fd_ < 0) return false;
  std::vector<uint32_t> found = Find([&] { return index_.ByMac(mac); },
                                     [&](const DeviceRecord& r) {
                                       return std::memcmp(r.macAddress, mac, 6) == 0;
                                     },
                                     true);
  if (found.empty() || !ReadRecordAt(fd_, found.front(), record)) return false;
  *position = found.front();
  return true;
}

void WorkingListSession::ForEachWithKey(
    const char* key, const std::function<bool(uint32_t, DeviceRecord&)>& visit) {
  if (fd_ < 0 || key == nullptr || strnlen(key, kDeviceKeyLength) < kDeviceKeyLength) return;
  std::vector<uint32_t> found = Find([&] { return index_.ByKey(key); },
                                     [&](const DeviceRecord& r) {
                                       return IdentityMatchesKey(IdentityOf(r), key);
                                     },
                                     false);
  for (uint32_t position : found) {
    DeviceRecord record;
    if (!ReadRecordAt(fd_, position, &record)) continue;
    if (!visit(position, record)) return;
  }
}

uint32_t WorkingListSession::RecordCount() {
  if (trusted_) return index_.RecordCount();
  FileStamp stamp;
  return (fd_ >= 0 && StampOfOpenFile(fd_, &stamp)) ? WholeRecords(stamp.size) : 0;
}

void WorkingListSession::Wrote(uint64_t offset, bool written) {
  wrote_ = true;
  if (!written) size_known_ = false;
  if (written && offset + sizeof(DeviceRecord) > size_) size_ = offset + sizeof(DeviceRecord);
}

uint32_t WorkingListSession::LastRecordNumber() {
  uint32_t count = RecordCount();
  if (count == 0) return 0;
  if (trusted_) return index_.At(count - 1).number;
  DeviceRecord last;
  if (!ReadRecordHeadAt(fd_, count - 1, &last)) return 0;
  return last.recordNumber;
}

bool WorkingListSession::Write(uint32_t position, const DeviceRecord& record) {
  if (fd_ < 0) return false;
  bool written = WriteRecordAtOffset(fd_, RecordOffset(position), record);
  Wrote(RecordOffset(position), written);
  // Even a failed write may have changed part of the record.
  written_.push_back(position);
  if (trusted_) index_.Note(position, record);
  return written;
}

bool WorkingListSession::Append(const DeviceRecord& record) {
  if (fd_ < 0) return false;
  uint64_t end = size_;
  if (!size_known_) {
    FileStamp stamp;
    if (!StampOfOpenFile(fd_, &stamp)) return false;
    end = stamp.size;
  }
  // A record cut short at the end (its writer killed half-way, or a full disk) is no record:
  // the new one takes its place at the first position after the whole records, where every
  // reader finds it, rather than behind it, where no record would lie at a record position.
  end -= end % sizeof(DeviceRecord);
  bool written = WriteRecordAtOffset(fd_, end, record);
  Wrote(end, written);
  uint32_t position = WholeRecords(end);
  written_.push_back(position);
  if (trusted_) index_.Note(position, record);
  return written;
}

void JournalWorkingListMadeAnew() {
  std::lock_guard<std::recursive_mutex> guard(ProcessWorkingListIndexLock());
  ProcessWorkingListIndex().Invalidate();
  FileStamp stamp = {};
  stamp.settled = 1;  // a missing file
  int fd = OpenUserListFile(kWorkingListFile, O_RDWR);
  if (fd >= 0) {
    if (!StampOwnWrite(fd, &stamp) && !StampOfOpenFile(fd, &stamp)) stamp = FileStamp();
    close(fd);
  }
  JournalNewEpoch(stamp);
}

void JournalChangesFromOutside(int fd) {
  std::lock_guard<std::recursive_mutex> guard(ProcessWorkingListIndexLock());
  FileStamp now;
  if (!StampOfOpenFile(fd, &now)) return;
  JournalHead head;
  if (ReadJournalHead(&head) && head.stamp.settled && SameVersion(head.stamp, now)) return;
  ProcessWorkingListIndex().Invalidate();
  JournalNewEpoch(now);
}
