// The list-file lock "Web_Pel_Orin_ListFileAccess_Mutex_Object" in its two forms.
//   Writer: an owned existence lock; waits until no other process holds a handle at all.
//     An add may keep it a moment for this process's next writer (lingering_list_lock.h).
//   Reader: waits out an owning writer, then keeps a handle so that writers wait for it.
#pragma once

#include "common/locks.h"
#include "common/shared_names.h"
#include "lingering_list_lock.h"

inline constexpr char kCsvFileLockName[] = "Web_Pel_Orin_CSVFileAccess_Mutex_Object";

class ListWriterLock {
 public:
  // Takes over the writer lock this process kept after an add, else takes it anew.
  ListWriterLock() : handle_(TakeKeptListWriterLock(&continued_)) {
    if (handle_ == nullptr) handle_ = Lock_GlobalMutex(names::kListFileLock);
  }
  ~ListWriterLock() {
    if (keep_when_done_) {
      KeepListWriterLock(&handle_);
    } else {
      Release();
    }
  }
  ListWriterLock(const ListWriterLock&) = delete;
  ListWriterLock& operator=(const ListWriterLock&) = delete;
  bool held() const { return handle_ != nullptr; }
  // Held without a break since this process's last add (lingering_list_lock.h).
  bool continued() const { return continued_; }
  void Release() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  // For an add: at the end of this lock's scope (after everything declared inside it,
  // the working-list session with its journal included) the lock is kept a moment for this
  // process's next writer, unless somebody else wants it.
  void KeepForNextWriter() { keep_when_done_ = true; }

 private:
  bool continued_ = false;
  bool keep_when_done_ = false;
  LockHandle handle_;
};

class ListReaderLock {
 public:
  // A writer lock this process kept would make this reader wait for the timer.
  ListReaderLock() {
    GiveBackKeptListLock();
    handle_ = Wait_GlobalMutex(names::kListFileLock);
  }
  ~ListReaderLock() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  ListReaderLock(const ListReaderLock&) = delete;
  ListReaderLock& operator=(const ListReaderLock&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  LockHandle handle_ = nullptr;
};

// One attempt at the list lock, without waiting: held only when no other process (or
// thread) has the mutex open at this moment.
class ListLockAttempt {
 public:
  ListLockAttempt() {
    GiveBackKeptListLock();
    bool existed = false;
    if (Create_GlobalMutex(&handle_, names::kListFileLock, &existed) != 0 || existed) {
      handle_ = nullptr;
    }
  }
  ~ListLockAttempt() { Release(); }
  ListLockAttempt(const ListLockAttempt&) = delete;
  ListLockAttempt& operator=(const ListLockAttempt&) = delete;
  bool held() const { return handle_ != nullptr; }
  void Release() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }

 private:
  LockHandle handle_ = nullptr;
};
