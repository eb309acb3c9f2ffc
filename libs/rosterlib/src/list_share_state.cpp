#include "list_share_state.h"

#include <cstdio>

#include "list_files.h"
#include "list_lock.h"
#include "platform/files.h"
#include "platform/shared_block.h"

namespace {

constexpr char kSectionName[] = "rosterlib";

plat::LibrarySection g_section;
ListShareState g_private_state = {};

}  // namespace

ListShareState& SharedListState() {
  if (g_section.data != nullptr) return *static_cast<ListShareState*>(g_section.data);
  return g_private_state;
}

void AttachListShareState() {
  if (!plat::AttachLibrarySection(kSectionName, sizeof(ListShareState), &g_section)) {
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
