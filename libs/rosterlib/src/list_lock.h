// The list-file lock "Web_Pel_Orin_ListFileAccess_Mutex_Object" in its two forms.
//   Writer: an owned existence lock; waits until no other process holds a handle at all.
//   Reader: waits out an owning writer, then keeps a handle so that writers wait for it.
#pragma once

#include "common/locks.h"
#include "common/shared_names.h"

inline constexpr char kCsvFileLockName[] = "Web_Pel_Orin_CSVFileAccess_Mutex_Object";

class ListWriterLock {
 public:
  ListWriterLock() : handle_(Lock_GlobalMutex(names::kListFileLock)) {}
  ~ListWriterLock() { Release(); }
  ListWriterLock(const ListWriterLock&) = delete;
  ListWriterLock& operator=(const ListWriterLock&) = delete;
  bool held() const { return handle_ != nullptr; }
  void Release() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }

 private:
  LockHandle handle_;
};

class ListReaderLock {
 public:
  ListReaderLock() : handle_(Wait_GlobalMutex(names::kListFileLock)) {}
  ~ListReaderLock() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  ListReaderLock(const ListReaderLock&) = delete;
  ListReaderLock& operator=(const ListReaderLock&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  LockHandle handle_;
};

// One attempt at the list lock, without waiting: held only when no other process (or
// thread) has the mutex open at this moment.
class ListLockAttempt {
 public:
  ListLockAttempt() {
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
