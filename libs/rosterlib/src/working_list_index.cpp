#include "working_list_index.h"

#include <cstring>

#include "record_file_io.h"

uint64_t MacValue(const uint8_t mac[6]) {
  uint64_t value = 0;
  for (int i = 0; i < 6; ++i) value = value << 8 | mac[i];
  return value;
}

RecordIdentity IdentityOf(const DeviceRecord& record) {
  RecordIdentity identity;
  identity.mac = MacValue(record.macAddress);
  identity.number = record.recordNumber;
  char key[kDeviceKeyLength + 1];
  BuildDeviceKey(record.serialNumber, record.macAddress, key);
  std::memcpy(identity.key.data(), key, kDeviceKeyLength);
  return identity;
}

bool IdentityMatchesKey(const RecordIdentity& identity, const char* key) {
  return key != nullptr && strnlen(key, kDeviceKeyLength) == kDeviceKeyLength &&
         std::memcmp(identity.key.data(), key, kDeviceKeyLength) == 0;
}

bool WorkingListIndex::Sync(int fd, const FileStamp& now, Access access) {
  // Nobody has written the file since the index last described it.
  if (valid_ && stamp_.settled && SameVersion(now, stamp_)) return true;

  JournalHead head;
  bool vouched = ReadJournalHead(&head) && head.stamp.settled && SameVersion(head.stamp, now);
  if (vouched) {
    // The file is as the last writer left it: replay what the journal holds since the
    // index was last brought up to date, or read the file again when that is gone.
    if (valid_ && journalled_ && epoch_ == head.epoch && changes_ <= head.changes) {
      std::vector<uint32_t> positions;
      if (ReadJournalPositions(head, changes_, &positions) && Replay(fd, positions) &&
          RecordCount() == WholeRecords(now.size)) {
        Adopt(head);
        return true;
      }
    }
    if (!Rebuild(fd)) return false;
    Adopt(head);
    return true;
  }
  // Nobody vouches for the file: somebody changed it without the journal (another
  // program, a writer that died half-way), or a writer is at work right now.
  if (access == Access::kReader) {
    // A reader may still read the file for itself once it has lain unchanged for longer
    // than the clock's grain: from then on any write, by anybody, changes its stamp.
    return now.settled && Rebuild(fd);
  }
  if (!Rebuild(fd)) return false;
  // Every other process's index describes an older file from now on.
  Adopt(JournalNewEpoch(stamp_));
  return true;
}

std::vector<uint32_t> WorkingListIndex::ByMac(const uint8_t mac[6]) const {
  return by_mac_.Positions(MacValue(mac));
}

std::vector<uint32_t> WorkingListIndex::ByKey(const char* key) const {
  std::vector<uint32_t> out;
  if (key == nullptr || strnlen(key, kDeviceKeyLength) < kDeviceKeyLength) return out;
  // The hash narrows the search; the key itself decides.
  for (uint32_t position : by_key_.Positions(TextHash(key, kDeviceKeyLength))) {
    if (IdentityMatchesKey(records_[position], key)) out.push_back(position);
  }
  return out;
}

std::vector<uint32_t> WorkingListIndex::ByNumber(uint32_t number) const {
  return by_number_.Positions(number);
}

void WorkingListIndex::Note(uint32_t position, const DeviceRecord& record) {
  if (!valid_) return;
  if (position > records_.size()) {
    valid_ = false;  // a gap: only a read of the file can tell what lies there
    return;
  }
  if (position == records_.size()) {
    records_.emplace_back();
  } else {
    Take(position);
  }
  Put(position, IdentityOf(record));
}

void WorkingListIndex::Adopt(const JournalHead& head) {
  journalled_ = true;
  epoch_ = head.epoch;
  changes_ = head.changes;
  stamp_ = head.stamp;
}

bool WorkingListIndex::Rebuild(int fd) {
  valid_ = false;
  records_.clear();
  by_mac_.Clear();
  by_key_.Clear();
  by_number_.Clear();
  FileStamp before;
  if (!StampOfOpenFile(fd, &before)) return false;
  uint32_t expected = WholeRecords(before.size);
  records_.reserve(expected);
  by_mac_.Reserve(expected);
  by_key_.Reserve(expected);
  by_number_.Reserve(expected);
  bool read = ForEachRecordInFile(fd, [&](uint32_t position, const DeviceRecord& record) {
    records_.emplace_back();
    Put(position, IdentityOf(record));
    return true;
  });
  // A file that changed while it was read describes nothing.
  FileStamp after;
  if (!read || !StampOfOpenFile(fd, &after) || !SameVersion(before, after)) return false;
  valid_ = true;
  journalled_ = false;
  stamp_ = before;
  return true;
}

bool WorkingListIndex::Replay(int fd, const std::vector<uint32_t>& positions) {
  for (uint32_t position : positions) {
    if (position > records_.size()) return false;
    DeviceRecord record;
    if (!ReadRecordHeadAt(fd, position, &record)) return false;
    Note(position, record);
  }
  return valid_;
}

void WorkingListIndex::Put(uint32_t position, const RecordIdentity& identity) {
  records_[position] = identity;
  by_mac_.Add(identity.mac, position);
  by_key_.Add(TextHash(identity.key.data(), kDeviceKeyLength), position);
  by_number_.Add(identity.number, position);
}

void WorkingListIndex::Take(uint32_t position) {
  const RecordIdentity& old = records_[position];
  by_mac_.Remove(old.mac, position);
  by_key_.Remove(TextHash(old.key.data(), kDeviceKeyLength), position);
  by_number_.Remove(old.number, position);
}

WorkingListIndex& ProcessWorkingListIndex() {
  static WorkingListIndex index;
  return index;
}

std::recursive_mutex& ProcessWorkingListIndexLock() {
  static std::recursive_mutex lock;
  return lock;
}
