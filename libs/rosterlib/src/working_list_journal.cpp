#include "working_list_journal.h"

#include "list_share_state.h"

namespace {

// Every field of the journal is read and written by atomic operations, since readers hold no
// lock. The writer's stores are release stores made after it set the version odd, and the
// reader's loads are acquire loads made before its second look at the version: a reader that
// saw any part of a change also sees the version that change set odd or moved on. No
// standalone fence is needed (ThreadSanitizer does not model those).
template <typename T>
T Load(const T& field) {
  return __atomic_load_n(&field, __ATOMIC_ACQUIRE);
}

template <typename T>
void Store(T& field, T value) {
  __atomic_store_n(&field, value, __ATOMIC_RELEASE);
}

FileStamp LoadStamp(const FileStamp& stamp) {
  FileStamp copy;
  copy.device = Load(stamp.device);
  copy.inode = Load(stamp.inode);
  copy.size = Load(stamp.size);
  copy.modifiedNs = Load(stamp.modifiedNs);
  copy.exists = Load(stamp.exists);
  copy.settled = Load(stamp.settled);
  return copy;
}

void StoreStamp(FileStamp& stamp, const FileStamp& value) {
  Store(stamp.device, value.device);
  Store(stamp.inode, value.inode);
  Store(stamp.size, value.size);
  Store(stamp.modifiedNs, value.modifiedNs);
  Store(stamp.exists, value.exists);
  Store(stamp.settled, value.settled);
}

// The writer's half of the sequence lock.
class JournalChange {
 public:
  explicit JournalChange(WorkingListJournal& journal) : journal_(journal) {
    // A writer that died half-way left the version odd: make it even before going on.
    uint64_t version = __atomic_load_n(&journal_.version, __ATOMIC_RELAXED);
    __atomic_store_n(&journal_.version, version | 1, __ATOMIC_RELAXED);
  }
  ~JournalChange() {
    uint64_t version = __atomic_load_n(&journal_.version, __ATOMIC_RELAXED);
    __atomic_store_n(&journal_.version, version + 1, __ATOMIC_RELEASE);
  }
  JournalChange(const JournalChange&) = delete;
  JournalChange& operator=(const JournalChange&) = delete;

 private:
  WorkingListJournal& journal_;
};

JournalHead HeadOf(const WorkingListJournal& journal) {
  JournalHead head;
  head.epoch = Load(journal.epoch);
  head.changes = Load(journal.changes);
  head.stamp = LoadStamp(journal.stamp);
  head.committedList = LoadStamp(journal.committedList);
  head.committedIndex = LoadStamp(journal.committedIndex);
  return head;
}

}  // namespace

bool ReadJournalHead(JournalHead* head) {
  const WorkingListJournal& journal = SharedWorkingListJournal();
  uint64_t before = Load(journal.version);
  if (before & 1) return false;
  JournalHead copy = HeadOf(journal);
  if (Load(journal.version) != before) return false;
  *head = copy;
  return true;
}

bool ReadJournalPositions(const JournalHead& head, uint64_t from, std::vector<uint32_t>* out) {
  out->clear();
  if (from > head.changes || head.changes - from > kJournalLength) return false;
  const WorkingListJournal& journal = SharedWorkingListJournal();
  uint64_t before = Load(journal.version);
  if (before & 1) return false;
  out->reserve(static_cast<size_t>(head.changes - from));
  for (uint64_t n = from; n < head.changes; ++n) out->push_back(Load(journal.positions[n % kJournalLength]));
  // Still the same journal: nothing was overwritten while the positions were copied.
  JournalHead now;
  return Load(journal.version) == before && ReadJournalHead(&now) && now.epoch == head.epoch &&
         now.changes == head.changes;
}

JournalHead JournalRecordWrites(const std::vector<uint32_t>& positions, const FileStamp& stamp) {
  WorkingListJournal& journal = SharedWorkingListJournal();
  JournalChange change(journal);
  if (positions.size() > kJournalLength / 2) {
    // More than other processes could replay from the journal: they rebuild instead.
    Store(journal.epoch, Load(journal.epoch) + 1);
    Store(journal.changes, uint64_t{0});
  } else {
    uint64_t changes = Load(journal.changes);
    for (uint32_t position : positions) Store(journal.positions[changes++ % kJournalLength], position);
    Store(journal.changes, changes);
  }
  StoreStamp(journal.stamp, stamp);
  return HeadOf(journal);
}

JournalHead JournalNewEpoch(const FileStamp& stamp) {
  WorkingListJournal& journal = SharedWorkingListJournal();
  JournalChange change(journal);
  Store(journal.epoch, Load(journal.epoch) + 1);
  Store(journal.changes, uint64_t{0});
  StoreStamp(journal.stamp, stamp);
  return HeadOf(journal);
}

void JournalCommit(const FileStamp& list, const FileStamp& index) {
  WorkingListJournal& journal = SharedWorkingListJournal();
  JournalChange change(journal);
  StoreStamp(journal.committedList, list);
  StoreStamp(journal.committedIndex, index);
}
