// Named locks whose mere existence is the lock, shared by every process of the machine.
//
// A process holds a lock exactly while it keeps a handle to a mutex that it created itself;
// the lock is free once no process has a handle open. Every attempt makes a fresh handle, so
// threads of one process exclude each other as well.
#pragma once

#include <mutex>

#include "platform/named_mutex.h"

typedef plat::MutexHandle* LockHandle;

// Lock names get this prefix so that one lock serves every session of the machine. The
// functions below put it in front of a name that lacks it, and only then: a name given
// with the prefix (in any case) names the same lock as the name without it.
inline constexpr char kGlobalLockPrefix[] = "Global\\";
// True when the name begins with kGlobalLockPrefix (case-blind, as the platform reads it).
bool HasGlobalPrefix(const char* name);
// Longest lock name, prefix included.
inline constexpr int kMaxLockNameLength = 259;

// Creates the mutex owned by the caller; while it already exists, sleeps 10 ms and tries
// again without limit, marked as waiting meanwhile (plat::MarkMutexWaited). The handle once
// this process created it; null on any other failure.
LockHandle Lock_GlobalMutex(const char* name);

// One attempt to create the mutex, not owned. Busy (it existed): the handle is closed,
// *handle is null and *existed true. Held: *handle keeps the handle, *existed false.
// Returns 0 (also when busy); -1 when the mutex could not be made at all.
int Create_GlobalMutex(LockHandle* handle, const char* name, bool* existed);

// Opens or creates the mutex (retrying every 10 ms), waits until no thread owns it, gives
// the ownership back and returns the open handle: a reader that waits out an owning writer
// and then, while it keeps the handle, makes Lock_GlobalMutex callers wait for it. Null at
// once when the runtime folder is not the installation's own (another account made it):
// that never passes, so it is not waited for.
//
// Every lock function that cannot make its mutex because of such a runtime folder writes one
// line on standard error, once per process, naming the folder.
LockHandle Wait_GlobalMutex(const char* name);

// Releases ownership (harmless when not owned) and closes; clears *handle. Returns 0.
int Release_GlobalMutex(LockHandle* handle);
// As Release_GlobalMutex, returning the close result (0, or -1 for a null handle).
int Release_MutexClose(LockHandle* handle);
// Closes the handle only; clears *handle. The close result.
int Close_MutexHandle(LockHandle* handle);

// The exclusive section over a file as the data libraries take it: Create_GlobalMutex,
// sleeping 10 ms while the lock is busy. Null only when the mutex cannot be made.
LockHandle Acquire_GlobalLock(const char* name);

// One attempt at an existence lock under the name as given (no "Global\" prefix): creates or
// opens the mutex without owning it. Busy (it already existed, or access was denied): the
// handle is closed, *handle is null and *busy true. Held: *handle keeps the handle and *busy
// is false; the lock lasts until the handle is released. Callers wait for such a lock by
// repeating the call with a pause of 10 ms while *busy is true. Returns 0 (also when busy);
// -1 with *busy false when the mutex cannot be made at all (a null, empty or over-long name).
int TryCreateMutex(LockHandle* handle, const char* name, bool* busy);

// Holds Acquire_GlobalLock for one scope.
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(const char* name) : handle_(Acquire_GlobalLock(name)) {}
  ~GlobalLockGuard() { Release_GlobalMutex(&handle_); }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  LockHandle handle_;
};

// The process-local mutex beside a named lock. A named lock is a file lock, which
// ThreadSanitizer cannot see: a program whose threads take turns under a named lock also
// holds this mutex while it holds the named lock (taken after the named lock, given back
// before it), so that the order the named lock gives the threads is one the sanitizer sees.
// The named lock already keeps the threads apart, so the mutex is never waited for long.
// Locked; names are compared as given.
std::unique_lock<std::mutex> LockBesideNamedLock(const char* name);
