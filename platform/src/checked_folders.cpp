// Runtime folder checks kept for the process. The full check of a folder (lstat, open,
// fstat, its owner, group and mode against the installation's accounts, narrowing where
// needed) costs a dozen system calls; every lock, block and window of a short cycle needs
// it for the runtime folder and its subfolder. Once a folder has passed, one lstat shows
// whether it is still the folder that passed: the same entry with the same owner, group,
// mode and change time (an entry made or removed in it, or a chmod or chown of it, changes
// that). Anything else runs the full check again; so does a forked child (which may take
// another account). A failed check is never kept, so a folder that is not the
// installation's fails, with its message, on every use, the first one included.
//
// Each passed check has an epoch of its own: while a folder keeps the epoch of its last
// check, nothing in it was made, removed or changed since, which is what the process's kept
// lock files rely on (lock_file_pool.cpp).
#include <pthread.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat::detail {
namespace {

struct SeenFolder {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  struct timespec changed = {};

  bool operator==(const SeenFolder& other) const {
    return device == other.device && inode == other.inode && mode == other.mode &&
           owner == other.owner && group == other.group &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct PassedFolder {
  SeenFolder seen;
  unsigned epoch = 0;
};

struct CheckedFolders {
  std::mutex mutex;
  std::unordered_map<std::string, PassedFolder> passed;
  unsigned last_epoch = 0;
};

// Set when the kept checks are gone (the process ends or its library is unloaded): every
// later check is a full one. A plain flag outlives them.
bool g_checks_gone = false;

struct KeptChecks {
  CheckedFolders folders;
  KeptChecks() {
    // A child may take another account (the only way a program here changes its account
    // is a child that does so before it starts another program): it checks every folder
    // anew. The mutex is held across the fork, so the child never inherits it locked.
    pthread_atfork(&LockBeforeFork, &UnlockAfterFork, &ForgetInChild);
  }
  ~KeptChecks() { g_checks_gone = true; }
  static void LockBeforeFork();
  static void UnlockAfterFork();
  static void ForgetInChild();
};

CheckedFolders& Checked() {
  static KeptChecks checks;
  return checks.folders;
}

void KeptChecks::LockBeforeFork() {
  if (!g_checks_gone) Checked().mutex.lock();
}
void KeptChecks::UnlockAfterFork() {
  if (!g_checks_gone) Checked().mutex.unlock();
}
void KeptChecks::ForgetInChild() {
  if (g_checks_gone) return;
  Checked().passed.clear();
  Checked().mutex.unlock();
}

// The folder as lstat sees it now (no trailing '/', so a link is seen as the link).
bool Look(const std::string& folder, SeenFolder* out) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->mode = st.st_mode;
  out->owner = st.st_uid;
  out->group = st.st_gid;
  out->changed = st.st_ctim;
  return true;
}

}  // namespace

bool InstallationFolderUnchanged(const std::string& folder, unsigned* epoch) {
  if (g_checks_gone) return false;
  SeenFolder now;
  if (!Look(folder, &now)) return false;
  CheckedFolders& checked = Checked();
  std::lock_guard<std::mutex> hold(checked.mutex);
  auto found = checked.passed.find(folder);
  if (found == checked.passed.end() || !(found->second.seen == now)) return false;
  if (epoch != nullptr) *epoch = found->second.epoch;
  return true;
}

bool EnsureInstallationFolderKept(const std::string& folder, unsigned* epoch) {
  if (InstallationFolderUnchanged(folder, epoch)) return true;
  const bool passed = EnsureInstallationFolder(folder);
  SeenFolder now;
  const bool seen = passed && Look(folder, &now);
  if (g_checks_gone) {
    if (epoch != nullptr) *epoch = 0;
    return passed;
  }
  CheckedFolders& checked = Checked();
  std::lock_guard<std::mutex> hold(checked.mutex);
  if (seen) {
    PassedFolder& entry = checked.passed[folder];
    entry.seen = now;
    entry.epoch = ++checked.last_epoch;
    if (epoch != nullptr) *epoch = entry.epoch;
  } else {
    checked.passed.erase(folder);
    if (epoch != nullptr) *epoch = 0;
  }
  return passed;
}

}  // namespace plat::detail
