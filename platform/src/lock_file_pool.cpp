// Lock files kept open between handles. Opening a lock file (the open, the checks of its
// owner and mode against the installation's accounts) is most of a short lock cycle, and a
// program that takes the same lock for every device opens the same file thousands of times.
// A handle that closes gives its descriptor back with every lock dropped; the next handle of
// that name takes it instead of opening the file again. An idle descriptor holds no lock, so
// existence and ownership are exactly what they were without it, and a descriptor serves one
// handle at a time: each handle still has an open file description of its own, so threads of
// one process exclude each other as before.
//
// A kept descriptor is used again as it is while its folder is unchanged since the
// descriptor was last looked at (nothing made or removed in it, checked_folders.cpp);
// otherwise only while one fstat shows the same file with the same owner, group and mode (a
// changed file is checked again, as a fresh open would check it) and still linked (a
// removed installation's lock file is never reused). A child process never takes its
// parent's descriptors: they share their open file descriptions.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat::detail {
namespace {

constexpr size_t kKeptPerFile = 4;
constexpr size_t kKeptInAll = 64;

// Counts forks: a descriptor taken before the last fork belongs to the parent's handles.
std::atomic<unsigned> g_process_generation{0};

// Set when the pool is gone (the process ends or its library is unloaded): a handle closed
// by a later destructor closes its descriptor itself. A plain flag outlives the pool.
bool g_pool_gone = false;

struct KeptFile {
  int fd = -1;
  FileIdentity seen;
  unsigned folder_epoch = 0;
};

class LockFilePool {
 public:
  LockFilePool() {
    // The mutex is held across a fork, so the child never inherits it locked.
    pthread_atfork(&LockFilePool::BeforeFork, &LockFilePool::AfterForkInParent,
                   &LockFilePool::AfterForkInChild);
  }
  ~LockFilePool() {
    std::lock_guard<std::mutex> hold(mutex_);
    CloseAll();
    g_pool_gone = true;
  }

  bool Take(const std::string& path, KeptFile* out) {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = kept_.find(path);
    if (found == kept_.end() || found->second.empty()) return false;
    *out = found->second.back();
    found->second.pop_back();
    --count_;
    return true;
  }

  // False when the descriptor is not kept (the caller closes it).
  bool Keep(const std::string& path, const KeptFile& file) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (count_ >= kKeptInAll) return false;
    std::vector<KeptFile>& files = kept_[path];
    if (files.size() >= kKeptPerFile) return false;
    files.push_back(file);
    ++count_;
    return true;
  }

 private:
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

  void CloseAll() {
    for (auto& entry : kept_) {
      for (const KeptFile& file : entry.second) close(file.fd);
    }
    kept_.clear();
    count_ = 0;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, std::vector<KeptFile>> kept_;
  size_t count_ = 0;
};

LockFilePool& Pool() {
  static LockFilePool pool;
  return pool;
}

void LockFilePool::BeforeFork() {
  if (!g_pool_gone) Pool().mutex_.lock();
}

void LockFilePool::AfterForkInParent() {
  if (!g_pool_gone) Pool().mutex_.unlock();
}

void LockFilePool::AfterForkInChild() {
  ++g_process_generation;
  if (g_pool_gone) return;
  LockFilePool& pool = Pool();
  pool.CloseAll();  // the parent's descriptors: their open file descriptions are shared
  pool.mutex_.unlock();
}

bool Identify(int fd, FileIdentity* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->mode = st.st_mode;
  out->owner = st.st_uid;
  out->group = st.st_gid;
  out->links = st.st_nlink;
  return true;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.mode == b.mode &&
         a.owner == b.owner && a.group == b.group;
}

// A kept descriptor that may serve again: as it was while its folder is unchanged since
// it was last looked at, else after one fstat (checked anew when its file changed).
bool StillGood(const KeptFile& file, unsigned folder_epoch, FileIdentity* now) {
  if (folder_epoch != 0 && file.folder_epoch == folder_epoch) {
    *now = file.seen;
    return true;
  }
  if (!Identify(file.fd, now) || now->links == 0) return false;
  if (SameFile(file.seen, *now)) return true;
  return SecureInstallationFile(file.fd) && Identify(file.fd, now);
}

}  // namespace

LockFile TakeLockFile(const std::string& path, unsigned folder_epoch) {
  LockFile out;
  out.path = path;
  out.generation = g_process_generation.load();
  out.folder_epoch = folder_epoch;
  KeptFile kept;
  while (!g_pool_gone && Pool().Take(path, &kept)) {
    FileIdentity now;
    if (StillGood(kept, folder_epoch, &now)) {
      out.fd = kept.fd;
      out.seen = now;
      return out;
    }
    close(kept.fd);
  }
  out.fd = OpenLockFile(path);
  if (out.fd >= 0 && !Identify(out.fd, &out.seen)) {
    close(out.fd);
    out.fd = -1;
  }
  return out;
}

void KeepLockFile(const LockFile& file, bool holds_locks) {
  if (file.fd < 0) return;
  bool keep = file.generation == g_process_generation.load();
  if (keep && holds_locks) {
    struct flock whole = {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;  // l_start 0, l_len 0: every byte
    keep = fcntl(file.fd, F_OFD_SETLK, &whole) == 0;
  }
  if (!keep || g_pool_gone ||
      !Pool().Keep(file.path, KeptFile{file.fd, file.seen, file.folder_epoch})) {
    close(file.fd);
  }
}

}  // namespace plat::detail
