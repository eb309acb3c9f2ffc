// Named shared memory that exists only while some process keeps a handle open
// (paging-file mappings). A consumer that opens a block whose producers have all
// closed it, ended or crashed gets null: that is how consumers learn a run is over.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

struct SharedBlock;

// Opens the block when it exists (*existed set, the existing size kept), else creates it
// zero-filled with the given size. Null on failure (bad name, size 0, no room).
SharedBlock* CreateSharedBlock(const char* name, size_t size, bool* existed);

// Opens an existing, live block; null when no process holds it.
SharedBlock* OpenSharedBlock(const char* name);

void* BlockData(SharedBlock* b);
size_t BlockSize(SharedBlock* b);

// True when this handle is the only one open on the block, in any process.
bool IsSoleHolder(SharedBlock* b);

// Closes the handle; the block disappears with the last handle. 0, or -1 for null.
int CloseSharedBlock(SharedBlock* b);

// A library's data section shared by every process that loads the library: zero when the
// first process attaches. Attach once per process (at load) and detach at unload;
// DetachLibrarySection tells whether this process was the last one attached.
struct LibrarySection {
  SharedBlock* block = nullptr;
  void* data = nullptr;
};
bool AttachLibrarySection(const char* library_name, size_t size, LibrarySection* out);
// Returns true when no other process still has the section attached.
bool DetachLibrarySection(LibrarySection* section);
// True when no other process has the section attached right now.
bool IsLastLibraryUser(LibrarySection* section);

}  // namespace plat
