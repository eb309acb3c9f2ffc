// The writer lock an add leaves to this process's next writer for a moment.
//
// A search adds thousands of devices one call after the other, and taking and giving back the
// list lock was a quarter of each add. An add therefore keeps its lock for up to
// kListLockLinger after it returned, unless anybody else wants the lock then (another handle
// of it is open, or a writer waits for it: plat::MutexWantedByOthers); the next writer of this
// process takes it over without a lock call, and a timer gives it back when no writer comes.
// Every add still does its whole work (record written, journalled, stamped) before it returns,
// so a process killed while it keeps the lock leaves the list as an unlocked one would; the
// kernel drops the lock with the process.
//
// Readers and lock attempts of this process give a kept lock back first (they would wait on
// it otherwise). A forked child never uses its parent's kept lock.
#pragma once

#include <chrono>

#include "common/locks.h"

inline constexpr auto kListLockLinger = std::chrono::milliseconds(1);

// The writer lock this process keeps, or null. *continued is true when an add left it: this
// process then held the lock without a break since that add's last write, so no other
// writer, in any process, can have changed the list files since.
LockHandle TakeKeptListWriterLock(bool* continued);

// After an add: keeps the held writer lock for this process's next writer, or gives it back
// at once when somebody else wants it or it cannot be kept. *handle is null afterwards.
void KeepListWriterLock(LockHandle* handle);

// Gives a kept writer lock back at once.
void GiveBackKeptListLock();

// At the library's unload: gives a kept lock back and ends the timer.
void EndKeptListLock();
