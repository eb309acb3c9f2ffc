// The record changes of the working list "tmp.dat", kept in the state that every process
// shares, so that each process can bring its own index of the list up to date by reading
// only the records that changed; and the committed files as the last commit left them
// (rules in docs/device-list.md).
//
// Only writers change the journal, and only while they hold the writer lock. Readers that
// hold no lock read it as a sequence lock: `version` is odd while a writer is changing it,
// and a reader whose two readings of `version` differ has read nothing usable.
#pragma once

#include <cstdint>
#include <vector>

#include "file_stamp.h"

// Enough for a whole search of a full list between two looks of another process.
inline constexpr uint32_t kJournalLength = 65536;

struct WorkingListJournal {
  uint64_t version;
  // Changes when "tmp.dat" is made anew, emptied or removed, or when the library finds it
  // changed by somebody else: every index of an older epoch is rebuilt from the file.
  uint64_t epoch;
  uint64_t changes;  // record writes journalled in this epoch so far
  FileStamp stamp;   // "tmp.dat" as the last writer left it
  // "list.dat" and "index.dat" as the last commit left them: a view of the committed list
  // read from exactly these files needs no clock grain to pass before it is trusted.
  FileStamp committedList;
  FileStamp committedIndex;
  uint32_t positions[kJournalLength];  // record position of write n at [n % kJournalLength]
};
static_assert(sizeof(WorkingListJournal) == 144 + 4 * kJournalLength);

// A consistent reading of the journal's head.
struct JournalHead {
  uint64_t epoch = 0;
  uint64_t changes = 0;
  FileStamp stamp = {};
  FileStamp committedList = {};
  FileStamp committedIndex = {};
};

// The head, or false while a writer is changing it (or died doing so).
bool ReadJournalHead(JournalHead* head);

// The positions of writes [from, head.changes) of the head's epoch, oldest first. false
// when they are no longer all kept, or the journal moved on while they were read.
bool ReadJournalPositions(const JournalHead& head, uint64_t from, std::vector<uint32_t>* out);

// Writer side (the writer lock is held). Each returns the new head.
// Records written in place or appended, and the file as the writer left it.
JournalHead JournalRecordWrites(const std::vector<uint32_t>& positions, const FileStamp& stamp);
// The file was made anew, emptied, removed or changed by somebody else.
JournalHead JournalNewEpoch(const FileStamp& stamp);
// A commit replaced "list.dat" (and "index.dat") with these files.
void JournalCommit(const FileStamp& list, const FileStamp& index);
