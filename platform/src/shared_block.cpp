// Named shared memory in <runtime folder>/shm/: "<name>.data" is mapped shared, and the
// companion "<name>.lock" tells whether the block is alive. Every handle holds a read lock
// on its holder byte; create, open and close run one at a time under a write lock on the
// meta byte. A block whose holder byte nobody locks is dead (its producers closed it, ended
// or crashed), whatever its data file still holds: opening it fails and creating it starts
// over with zeros. Lock files stay (see named_mutex.cpp); the data file goes with the last
// handle.
#include "platform/shared_block.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat {

struct SharedBlock {
  int lock_fd = -1;
  void* data = nullptr;
  size_t size = 0;
  std::string data_path;
};

namespace {
constexpr off_t kMetaByte = 0;
constexpr off_t kHolderByte = 1;
constexpr size_t kMaxBlockSize = size_t{1} << 31;

bool BlockPaths(const char* name, std::string* data_path, std::string* lock_path) {
  std::string file = detail::ObjectFileName(name, detail::kMaxObjectName);
  if (file.empty()) return false;
  std::string folder = detail::RuntimeSubfolder("shm");
  if (folder.empty()) return false;
  *data_path = folder + file + ".data";
  *lock_path = folder + file + ".lock";
  return true;
}

bool BlockAlive(int lock_fd) { return detail::ByteLockedByOthers(lock_fd, F_WRLCK, kHolderByte); }

// Maps the data file; fresh_size > 0 makes it new and zero-filled with that size.
bool MapData(SharedBlock* b, size_t fresh_size) {
  int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (fresh_size ? O_CREAT : 0);
  int fd = open(b->data_path.c_str(), flags, kInstallationFileMode);
  if (fd < 0) return false;
  bool ok = SecureInstallationFile(fd);
  size_t size = fresh_size;
  if (ok && fresh_size) {
    ok = ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(fresh_size)) == 0;
  } else if (ok) {
    struct stat st;
    ok = fstat(fd, &st) == 0 && st.st_size > 0;
    if (ok) size = static_cast<size_t>(st.st_size);
  }
  if (ok) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ok = p != MAP_FAILED;
    if (ok) {
      b->data = p;
      b->size = size;
    }
  }
  close(fd);  // the mapping keeps the memory
  return ok;
}

// Opens or creates under the meta lock. create_size 0 means open only.
SharedBlock* Attach(const char* name, size_t create_size, bool* existed) {
  if (existed) *existed = false;
  auto* b = new SharedBlock;
  std::string lock_path;
  if (!BlockPaths(name, &b->data_path, &lock_path)) {
    delete b;
    return nullptr;
  }
  b->lock_fd = create_size ? detail::OpenLockFile(lock_path)
                           : open(lock_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (b->lock_fd < 0) {
    delete b;
    return nullptr;
  }
  bool ok = detail::WaitLockByte(b->lock_fd, F_WRLCK, kMetaByte);
  if (ok) {
    bool alive = BlockAlive(b->lock_fd);
    if (alive) {
      ok = MapData(b, 0);
      if (ok && existed) *existed = true;
    } else {
      ok = create_size != 0 && MapData(b, create_size);
    }
    ok = ok && detail::TryLockByte(b->lock_fd, F_RDLCK, kHolderByte);
    detail::UnlockByte(b->lock_fd, kMetaByte);
  }
  if (!ok) {
    if (b->data) munmap(b->data, b->size);
    close(b->lock_fd);
    delete b;
    return nullptr;
  }
  return b;
}

// Closes the handle; tells whether it was the last one.
bool Detach(SharedBlock* b) {
  bool last = false;
  if (detail::WaitLockByte(b->lock_fd, F_WRLCK, kMetaByte)) {
    last = !BlockAlive(b->lock_fd);
    munmap(b->data, b->size);
    if (last) unlink(b->data_path.c_str());
  } else {
    munmap(b->data, b->size);
  }
  close(b->lock_fd);  // drops the holder and meta locks
  delete b;
  return last;
}
}  // namespace

SharedBlock* CreateSharedBlock(const char* name, size_t size, bool* existed) {
  if (existed) *existed = false;
  if (size == 0 || size > kMaxBlockSize) return nullptr;
  return Attach(name, size, existed);
}

SharedBlock* OpenSharedBlock(const char* name) { return Attach(name, 0, nullptr); }

void* BlockData(SharedBlock* b) { return b ? b->data : nullptr; }
size_t BlockSize(SharedBlock* b) { return b ? b->size : 0; }

bool IsSoleHolder(SharedBlock* b) { return b != nullptr && !BlockAlive(b->lock_fd); }

int CloseSharedBlock(SharedBlock* b) {
  if (b == nullptr) return -1;
  Detach(b);
  return 0;
}

bool AttachLibrarySection(const char* library_name, size_t size, LibrarySection* out) {
  if (library_name == nullptr || out == nullptr || *library_name == '\0') return false;
  std::string name = std::string("libsection-") + library_name;
  bool existed = false;
  SharedBlock* b = CreateSharedBlock(name.c_str(), size, &existed);
  if (b == nullptr) return false;
  if (b->size < size) {  // built with a larger section than the running copies: unusable
    CloseSharedBlock(b);
    return false;
  }
  out->block = b;
  out->data = b->data;
  return true;
}

bool DetachLibrarySection(LibrarySection* section) {
  if (section == nullptr || section->block == nullptr) return false;
  bool last = Detach(section->block);
  section->block = nullptr;
  section->data = nullptr;
  return last;
}

bool IsLastLibraryUser(LibrarySection* section) {
  return section != nullptr && IsSoleHolder(section->block);
}

}  // namespace plat
