// This process's index of the working list "tmp.dat": for every whole record its MAC, its
// key (serial part and MAC digits) and its record number, and which positions hold each
// value. Finding a device costs a hash lookup and the read of its record, whatever the
// length of the list.
//
// The index is a cache of the file and is never trusted by itself: before every use it is
// brought up to date (Sync) from the journal that every writer keeps in the shared state,
// and every record it points at is read back and checked before it is used. The rules
// are written down in docs/device-list.md.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "common/device_record.h"
#include "file_stamp.h"
#include "position_index.h"
#include "working_list_journal.h"

// The values a record is found by.
struct RecordIdentity {
  uint64_t mac = 0;       // the six MAC bytes as one number
  uint32_t number = 0;    // recordNumber
  std::array<char, kDeviceKeyLength> key{};  // serial part and MAC digits
};
RecordIdentity IdentityOf(const DeviceRecord& record);
uint64_t MacValue(const uint8_t mac[6]);
// True when the record's key equals the first 27 characters of key (a key or DeviceId).
bool IdentityMatchesKey(const RecordIdentity& identity, const char* key);

class WorkingListIndex {
 public:
  enum class Access {
    kWriter,  // the caller holds the writer lock: the index may repair the journal
    kReader,  // no lock: the index is used only when the journal vouches for the file
  };

  // Brings the index up to date with "tmp.dat", open as fd with the stamp now. false when
  // it cannot be trusted now (a reader during somebody's write, or the file cannot be
  // read): the caller then reads the file itself.
  bool Sync(int fd, const FileStamp& now, Access access);

  // Positions of the records holding the value, in file order.
  std::vector<uint32_t> ByMac(const uint8_t mac[6]) const;
  std::vector<uint32_t> ByKey(const char* key) const;
  std::vector<uint32_t> ByNumber(uint32_t number) const;

  uint32_t RecordCount() const { return static_cast<uint32_t>(records_.size()); }
  const RecordIdentity& At(uint32_t position) const { return records_[position]; }

  // A record this process has just written at a position (at most one past the end).
  void Note(uint32_t position, const DeviceRecord& record);
  // This process's writes are journalled: the head now describes the index.
  void Adopt(const JournalHead& head);
  // Forgets everything; the next Sync reads the whole file.
  void Invalidate() { valid_ = false; }
  // Reads the whole file again (also after a record did not hold what the index said).
  bool Rebuild(int fd);

 private:
  bool Replay(int fd, const std::vector<uint32_t>& positions);
  void Put(uint32_t position, const RecordIdentity& identity);
  void Take(uint32_t position);

  bool valid_ = false;
  bool journalled_ = false;  // epoch_ and changes_ follow the journal
  uint64_t epoch_ = 0;
  uint64_t changes_ = 0;
  FileStamp stamp_ = {};     // the file as the index describes it
  std::vector<RecordIdentity> records_;
  PositionIndex by_mac_;
  PositionIndex by_key_;
  PositionIndex by_number_;
};

// The one index of this process, and the lock its threads take to use it.
WorkingListIndex& ProcessWorkingListIndex();
std::recursive_mutex& ProcessWorkingListIndexLock();
