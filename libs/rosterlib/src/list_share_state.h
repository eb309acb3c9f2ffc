// State shared by every process that has the library loaded: how many have it, and when
// the working list and the committed list last changed. Zero when the first process loads.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ListShareState {
  uint32_t attachCount;   // processes that have the library loaded
  uint64_t changeTime;    // FILETIME (UTC) of the last change of "tmp.dat"; 0 = none valid
  uint64_t commitTime;    // FILETIME of the last commit of "list.dat"
};
#pragma pack(pop)
static_assert(sizeof(ListShareState) == 20);

// The shared block (a process-local stand-in when the shared section cannot be had).
ListShareState& SharedListState();

// The record changes of the working list, kept beside ListShareState in the same block.
struct WorkingListJournal;
WorkingListJournal& SharedWorkingListJournal();

// Whether this process shares the block with the installation's other processes. It does not
// when the runtime folder is refused (another account's, or a link): then no lock of the
// list can be had either, and every reader of the list fails rather than answer from files
// whose writers it cannot see.
bool IsListStateShared();

// Called when the library is loaded into a process and when it is unloaded. The last
// process to unload removes the working list, unless another process holds the list lock.
void AttachListShareState();
void DetachListShareState();

// Sets the change time of the working list to now (every writer of "tmp.dat" does).
void MarkWorkingListChanged();
