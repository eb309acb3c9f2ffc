#include "list_share_state.h"

#include <cstddef>
#include <cstdio>

#include "list_files.h"
#include "list_lock.h"
#include "platform/files.h"
#include "platform/shared_block.h"
#include "working_list_journal.h"

namespace {

constexpr char kSectionName[] = "rosterlib";

// The shared data section: ListShareState first, where every copy of the library has it,
// then the journal of the working list.
struct ListSection {
  ListShareState state;
  uint8_t reserved[44];
  WorkingListJournal journal;
};
static_assert(offsetof(ListSection, state) == 0);
static_assert(offsetof(ListSection, journal) % 8 == 0);

plat::LibrarySection g_section;
ListSection g_private_section = {};

ListSection& Section() {
  if (g_section.data != nullptr) return *static_cast<ListSection*>(g_section.data);
  return g_private_section;
}

}  // namespace

ListShareState& SharedListState() { return Section().state; }

bool IsListStateShared() { return g_section.data != nullptr; }

WorkingListJournal& SharedWorkingListJournal() { return Section().journal; }

void AttachListShareState() {
  if (!plat::AttachLibrarySection(kSectionName, sizeof(ListSection), &g_section)) {
    g_section = plat::LibrarySection();
  }
  __atomic_add_fetch(&SharedListState().attachCount, 1, __ATOMIC_SEQ_CST);
}

// A count kept in shared memory cannot tell reliably who is last (a process that dies
// never counts down, and two detaching processes can both read 1). The platform decides
// "last user" by lock instead, and the working list is only removed while this process
// holds the list lock itself, so nobody can be reading or writing it at that moment.
void DetachListShareState() {
  ListShareState& state = SharedListState();
  uint32_t count = __atomic_load_n(&state.attachCount, __ATOMIC_SEQ_CST);
  if (count > 0) __atomic_sub_fetch(&state.attachCount, 1, __ATOMIC_SEQ_CST);
  // A writer lock this process still keeps is given back (and its timer ended) before the
  // library's code goes away, and before the attempt below, which it would fail.
  EndKeptListLock();
  if (g_section.block == nullptr) return;
  ListLockAttempt lock;
  if (lock.held() && plat::IsLastLibraryUser(&g_section)) {
    std::remove(UserFilePath(kWorkingListFile).c_str());
    state.changeTime = 0;
  }
  lock.Release();
  plat::DetachLibrarySection(&g_section);
  g_section = plat::LibrarySection();
}

void MarkWorkingListChanged() { SharedListState().changeTime = plat::CurrentFileTime(); }
