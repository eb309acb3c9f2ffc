// Named mutexes as lock files in <runtime folder>/locks/.
//
// Byte 0 of the lock file is existence: every handle holds a read lock on it, and a handle
// that finds nobody else there (its write lock succeeds) has created the mutex. Byte 1 is
// ownership: the owner holds a write lock on it. Byte 2 is a waiter's mark: a waiter that
// polls holds a read lock on it between its attempts, so that it can be seen. Locks belong to the handle's own open file
// description, so they exclude threads of one process, and they die with the process.
// Lock files are never deleted: a waiter may hold a descriptor of the file at any moment,
// and removing it would split one name into two lock files.
#include "platform/named_mutex.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "internal.h"

namespace plat {

struct MutexHandle {
  detail::LockFile file;  // the descriptor goes back to the process's kept lock files
  int fd = -1;
  int owned = 0;  // recursion count, as a Windows mutex counts its owner's waits
};

namespace {
constexpr off_t kExistenceByte = 0;
constexpr off_t kOwnershipByte = 1;
constexpr off_t kWaiterByte = 2;

// The lock file of the name, the process's kept descriptor of it when it has one.
detail::LockFile TakeLockFileOf(const char* name) {
  std::string file = detail::ObjectFileName(name, detail::kMaxObjectName);
  if (file.empty()) return {};
  unsigned epoch = 0;
  std::string folder = detail::RuntimeSubfolder("locks", &epoch);
  if (folder.empty()) return {};
  return detail::TakeLockFile(folder + file + ".lock", epoch);
}
}  // namespace

MutexHandle* CreateNamedMutex(const char* name, bool initial_owner, bool* existed) {
  if (existed) *existed = false;
  detail::LockFile file = TakeLockFileOf(name);
  if (file.fd < 0) return nullptr;
  const int fd = file.fd;

  auto* h = new MutexHandle;
  h->file = std::move(file);
  h->fd = fd;
  // Nobody else has it open: this handle creates it. Take ownership while still alone (in
  // one call with existence, when it is to be owned), then let others in by turning the
  // existence lock into a shared one (atomically).
  bool alone = false;
  if (initial_owner && detail::TryLockBytes(fd, F_WRLCK, kExistenceByte, 2)) {
    alone = true;
    h->owned = 1;
  } else if (detail::TryLockByte(fd, F_WRLCK, kExistenceByte)) {
    alone = true;
    if (initial_owner && detail::TryLockByte(fd, F_WRLCK, kOwnershipByte)) h->owned = 1;
  }
  if (alone) {
    if (!detail::TryLockByte(fd, F_RDLCK, kExistenceByte)) {
      CloseMutex(h);
      return nullptr;
    }
    return h;
  }
  // It exists. Only a creator in its first microseconds holds byte 0 exclusively.
  if (errno != EAGAIN && errno != EACCES) {
    CloseMutex(h);
    return nullptr;
  }
  if (!detail::WaitLockByte(fd, F_RDLCK, kExistenceByte)) {
    CloseMutex(h);
    return nullptr;
  }
  if (existed) *existed = true;
  return h;
}

MutexHandle* OpenNamedMutex(const char* name) {
  detail::LockFile file = TakeLockFileOf(name);
  if (file.fd < 0) return nullptr;
  const int fd = file.fd;
  // Look before taking a share of byte 0: a share taken on a mutex that does not exist
  // would make a creator in that moment believe it existed.
  if (!detail::ByteLockedByOthers(fd, F_WRLCK, kExistenceByte)) {
    detail::KeepLockFile(file, false);
    return nullptr;
  }
  auto* h = new MutexHandle;
  h->file = std::move(file);
  h->fd = fd;
  // The last other handle may have closed since the look: then this one alone keeps it.
  if (!detail::WaitLockByte(fd, F_RDLCK, kExistenceByte) ||
      !detail::ByteLockedByOthers(fd, F_WRLCK, kExistenceByte)) {
    CloseMutex(h);
    return nullptr;
  }
  return h;
}

bool WaitMutex(MutexHandle* h, int timeout_ms) {
  if (h == nullptr || h->fd < 0) return false;
  if (h->owned > 0) {
    ++h->owned;
    return true;
  }
  if (timeout_ms < 0) {
    if (!detail::WaitLockByte(h->fd, F_WRLCK, kOwnershipByte)) return false;
    h->owned = 1;
    return true;
  }
  // A blocking lock call cannot time out; poll with a short, growing pause instead.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int pause_us = 200;
  for (;;) {
    if (detail::TryLockByte(h->fd, F_WRLCK, kOwnershipByte)) {
      h->owned = 1;
      return true;
    }
    if (errno != EAGAIN && errno != EACCES) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    if (pause_us < 2000) pause_us *= 2;
  }
}

bool ReleaseMutexOwnership(MutexHandle* h) {
  if (h == nullptr || h->owned == 0) return false;
  if (--h->owned == 0) detail::UnlockByte(h->fd, kOwnershipByte);
  return true;
}

int CloseMutex(MutexHandle* h) {
  if (h == nullptr) return -1;
  // Drops existence and ownership together; the descriptor, without locks, is kept.
  detail::KeepLockFile(h->file, true);
  delete h;
  return 0;
}

bool MutexWantedByOthers(MutexHandle* h) {
  if (h == nullptr || h->fd < 0) return true;
  // This handle's own locks never conflict with its own look: only others' show.
  return detail::BytesLockedByOthers(h->fd, F_WRLCK, kExistenceByte, kWaiterByte + 1);
}

struct MutexWaitMark {
  detail::LockFile file;
};

MutexWaitMark* MarkMutexWaited(const char* name) {
  detail::LockFile file = TakeLockFileOf(name);
  if (file.fd < 0) return nullptr;
  // Shared: any number of waiters mark at once, and nobody ever takes the byte for writing.
  if (!detail::TryLockByte(file.fd, F_RDLCK, kWaiterByte)) {
    detail::KeepLockFile(file, true);
    return nullptr;
  }
  return new MutexWaitMark{std::move(file)};
}

void EndMutexWaited(MutexWaitMark* mark) {
  if (mark == nullptr) return;
  detail::KeepLockFile(mark->file, true);
  delete mark;
}

bool NamedMutexExists(const char* name) {
  detail::LockFile file = TakeLockFileOf(name);
  if (file.fd < 0) return false;
  // Every handle holds a read lock on the existence byte; asking for a write lock there
  // shows them without taking anything.
  bool exists = detail::ByteLockedByOthers(file.fd, F_WRLCK, kExistenceByte);
  detail::KeepLockFile(file, false);
  return exists;
}

}  // namespace plat
