// Named mutexes whose existence is the lock, as the Windows programs use them.
//
// A mutex exists while any handle to it is open, in any process. Creating one that already
// exists yields a handle to the existing one and sets *existed. Ownership is separate from
// existence: an owner makes waiters (WaitMutex) block until it releases or closes.
// Every create/open makes a fresh handle, so threads of one process exclude each other too.
// A process that dies gives up its handles and its ownership.
// "Global\" in front of a name is ignored: there is one namespace per runtime folder.
#pragma once
#include <string>

namespace plat {

struct MutexHandle;

// Opens or creates. Null on failure (null/empty/over-long name, runtime folder unusable).
// When the mutex did not exist and initial_owner is set, the caller owns it.
MutexHandle* CreateNamedMutex(const char* name, bool initial_owner, bool* existed);

// Opens the mutex only when it exists already (some handle, in any process, keeps it):
// the counterpart of opening a mutex by name. Null when it does not exist or on failure;
// nothing is created then.
MutexHandle* OpenNamedMutex(const char* name);

// Waits until no other handle owns the mutex, then takes ownership.
// timeout_ms < 0 waits without limit. true when owned, false on timeout or error.
bool WaitMutex(MutexHandle* h, int timeout_ms);

// Gives up ownership; harmless when not owned. true when it was owned.
bool ReleaseMutexOwnership(MutexHandle* h);

// Gives up ownership and the handle. 0, or -1 for a null handle.
int CloseMutex(MutexHandle* h);

// Whether anybody but this handle wants the mutex: another handle of it is open (in any
// process, or in this one), or a waiter has marked itself (MarkMutexWaited). One look; an
// error counts as wanted. A holder that keeps a mutex between its own uses asks this before
// keeping it, so that nobody waits on it for longer than one of those uses.
bool MutexWantedByOthers(MutexHandle* h);

// A waiter that polls for a mutex (closes its handle between attempts, as Lock_GlobalMutex
// does) is invisible between attempts; the mark makes it seen by MutexWantedByOthers. It
// changes nothing of existence or ownership. Null when the lock file cannot be had (the
// waiter then goes on unmarked). EndMutexWaited drops the mark (null is harmless).
struct MutexWaitMark;
MutexWaitMark* MarkMutexWaited(const char* name);
void EndMutexWaited(MutexWaitMark* mark);

// Whether some handle to the mutex is open, in any process, without opening one (the
// counterpart of OpenMutex): a program that only watches another's lock never makes that
// program believe the lock is taken. false for a bad name.
bool NamedMutexExists(const char* name);

}  // namespace plat
