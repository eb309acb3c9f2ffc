#include "common/locks.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/folders.h"
#include "platform/installation_access.h"

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(10);

// The machine-wide name of a lock; empty when it is too long. This is the one place that
// puts the prefix in front: a name that carries it already keeps it as it stands, so that
// a caller's "Global\X" and "X" are one lock, not "Global\Global\X" and "Global\X".
std::string GlobalName(const char* name) {
  const std::string given = name ? name : "";
  std::string full = HasGlobalPrefix(given.c_str()) ? given : kGlobalLockPrefix + given;
  if (full.size() > static_cast<size_t>(kMaxLockNameLength)) return std::string();
  return full;
}

// The first subfolder of the runtime folder that is not the installation's own; empty when
// all are (a failure of another kind, which a retry may get past).
std::string UnusableRuntimeFolder() {
  const std::string runtime = plat::RuntimeFolder();
  if (!plat::EnsureInstallationFolder(runtime)) return runtime;
  if (!plat::EnsureInstallationFolder(runtime + "locks/")) return runtime + "locks/";
  return std::string();
}

// A lock that cannot be made because another account owns (or could change) the runtime
// folder never comes free by waiting: the process says so once and the caller fails.
bool RuntimeFolderRefused() {
  const std::string folder = UnusableRuntimeFolder();
  if (folder.empty()) return false;
  static std::mutex lock;
  static std::string told;  // once per folder and process
  std::lock_guard<std::mutex> guard(lock);
  if (told != folder)
    std::fprintf(stderr,
                 "pelorin: the runtime folder %s is not this installation's own (another account "
                 "made it or can change it); no lock can be taken there. Remove it, or set "
                 "PELORIN_RUNTIME_DIR to a folder of the installation.\n",
                 folder.c_str());
  told = folder;
  return true;
}

}  // namespace

bool HasGlobalPrefix(const char* name) {
  const size_t length = std::strlen(kGlobalLockPrefix);
  return name != nullptr && strncasecmp(name, kGlobalLockPrefix, length) == 0;
}

LockHandle Lock_GlobalMutex(const char* name) {
  std::string full = GlobalName(name);
  if (name == nullptr || *name == '\0' || full.empty()) return nullptr;
  // Marked as waiting from the first busy attempt on, so that a holder who keeps the lock
  // between its own uses (the device list's adds) sees this caller and lets go.
  plat::MutexWaitMark* waiting = nullptr;
  for (;;) {
    bool existed = false;
    LockHandle handle = plat::CreateNamedMutex(full.c_str(), true, &existed);
    if (handle == nullptr) {
      plat::EndMutexWaited(waiting);
      RuntimeFolderRefused();
      return nullptr;
    }
    if (!existed) {
      plat::EndMutexWaited(waiting);
      return handle;
    }
    plat::CloseMutex(handle);
    if (waiting == nullptr) waiting = plat::MarkMutexWaited(full.c_str());
    std::this_thread::sleep_for(kRetryPause);
  }
}

int Create_GlobalMutex(LockHandle* handle, const char* name, bool* existed) {
  if (handle == nullptr) return -1;
  *handle = nullptr;
  bool found = false;
  std::string full = GlobalName(name);
  LockHandle created = (name && *name && !full.empty())
                           ? plat::CreateNamedMutex(full.c_str(), false, &found)
                           : nullptr;
  if (existed) *existed = found;
  if (created == nullptr) {
    if (name && *name && !full.empty()) RuntimeFolderRefused();
    return -1;
  }
  if (found) {
    plat::CloseMutex(created);  // busy: somebody else holds it
    return 0;
  }
  *handle = created;
  return 0;
}

int TryCreateMutex(LockHandle* handle, const char* name, bool* busy) {
  if (busy != nullptr) *busy = false;
  if (handle == nullptr) return -1;
  *handle = nullptr;
  bool existed = false;
  LockHandle created = plat::CreateNamedMutex(name, false, &existed);
  if (created == nullptr) return -1;
  if (existed) {
    plat::CloseMutex(created);
    if (busy != nullptr) *busy = true;
    return 0;
  }
  *handle = created;
  return 0;
}

LockHandle Wait_GlobalMutex(const char* name) {
  std::string full = GlobalName(name);
  if (name == nullptr || *name == '\0' || full.empty()) return nullptr;
  LockHandle handle = nullptr;
  while ((handle = plat::CreateNamedMutex(full.c_str(), false, nullptr)) == nullptr) {
    if (RuntimeFolderRefused()) return nullptr;
    std::this_thread::sleep_for(kRetryPause);
  }
  plat::WaitMutex(handle, -1);
  plat::ReleaseMutexOwnership(handle);
  return handle;
}

int Release_GlobalMutex(LockHandle* handle) {
  Release_MutexClose(handle);
  return 0;
}

int Release_MutexClose(LockHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return -1;
  // Closing gives up ownership together with existence: no release call of its own.
  int result = plat::CloseMutex(*handle);
  *handle = nullptr;
  return result;
}

int Close_MutexHandle(LockHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return -1;
  int result = plat::CloseMutex(*handle);
  *handle = nullptr;
  return result;
}

LockHandle Acquire_GlobalLock(const char* name) {
  for (;;) {
    LockHandle handle = nullptr;
    bool existed = false;
    if (Create_GlobalMutex(&handle, name, &existed) != 0) return nullptr;
    if (!existed) return handle;
    std::this_thread::sleep_for(kRetryPause);
  }
}

std::unique_lock<std::mutex> LockBesideNamedLock(const char* name) {
  // Destroyed with the library (or program) that holds this copy of the code, so that a
  // library loaded and freed again and again leaves nothing behind.
  static std::mutex table_guard;
  static std::map<std::string, std::unique_ptr<std::mutex>> table;
  std::mutex* beside = nullptr;
  {
    std::lock_guard<std::mutex> hold(table_guard);
    std::unique_ptr<std::mutex>& slot = table[name != nullptr ? name : ""];
    if (!slot) slot = std::make_unique<std::mutex>();
    beside = slot.get();
  }
  return std::unique_lock<std::mutex>(*beside);
}
