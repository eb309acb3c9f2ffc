#include "working_list_journal.h"

#include "list_share_state.h"

namespace {

uint64_t LoadVersion(const WorkingListJournal& journal) {
  return __atomic_load_n(&journal.version, __ATOMIC_ACQUIRE);
}

// The writer's half of the sequence lock.
class JournalChange {
 public:
  explicit JournalChange(WorkingListJournal& journal) : journal_(journal) {
    // A writer that died half-way left the version odd: make it even before going on.
    uint64_t version = __atomic_load_n(&journal_.version, __ATOMIC_RELAXED);
    __atomic_store_n(&journal_.version, version | 1, __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_RELEASE);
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
  head.epoch = journal.epoch;
  head.changes = journal.changes;
  head.stamp = journal.stamp;
  head.committedList = journal.committedList;
  head.committedIndex = journal.committedIndex;
  return head;
}

}  // namespace

bool ReadJournalHead(JournalHead* head) {
  const WorkingListJournal& journal = SharedWorkingListJournal();
  uint64_t before = LoadVersion(journal);
  if (before & 1) return false;
  JournalHead copy;
  copy.epoch = __atomic_load_n(&journal.epoch, __ATOMIC_RELAXED);
  copy.changes = __atomic_load_n(&journal.changes, __ATOMIC_RELAXED);
  copy.stamp = journal.stamp;
  copy.committedList = journal.committedList;
  copy.committedIndex = journal.committedIndex;
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  if (LoadVersion(journal) != before) return false;
  *head = copy;
  return true;
}

bool ReadJournalPositions(const JournalHead& head, uint64_t from, std::vector<uint32_t>* out) {
  out->clear();
  if (from > head.changes || head.changes - from > kJournalLength) return false;
  const WorkingListJournal& journal = SharedWorkingListJournal();
  uint64_t before = LoadVersion(journal);
  if (before & 1) return false;
  out->reserve(static_cast<size_t>(head.changes - from));
  for (uint64_t n = from; n < head.changes; ++n) {
    out->push_back(__atomic_load_n(&journal.positions[n % kJournalLength], __ATOMIC_RELAXED));
  }
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  // Still the same journal: nothing was overwritten while the positions were copied.
  JournalHead now;
  return LoadVersion(journal) == before && ReadJournalHead(&now) && now.epoch == head.epoch &&
         now.changes == head.changes;
}

JournalHead JournalRecordWrites(const std::vector<uint32_t>& positions, const FileStamp& stamp) {
  WorkingListJournal& journal = SharedWorkingListJournal();
  JournalChange change(journal);
  if (positions.size() > kJournalLength / 2) {
    // More than other processes could replay from the journal: they rebuild instead.
    ++journal.epoch;
    journal.changes = 0;
  } else {
    for (uint32_t position : positions) {
      journal.positions[journal.changes % kJournalLength] = position;
      ++journal.changes;
    }
  }
  journal.stamp = stamp;
  return HeadOf(journal);
}

JournalHead JournalNewEpoch(const FileStamp& stamp) {
  WorkingListJournal& journal = SharedWorkingListJournal();
  JournalChange change(journal);
  ++journal.epoch;
  journal.changes = 0;
  journal.stamp = stamp;
  return HeadOf(journal);
}

void JournalCommit(const FileStamp& list, const FileStamp& index) {
  WorkingListJournal& journal = SharedWorkingListJournal();
  JournalChange change(journal);
  journal.committedList = list;
  journal.committedIndex = index;
}
