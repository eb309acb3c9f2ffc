// Byte locks on open file descriptions (F_OFD_*). Plain fcntl locks belong to the process
// and are dropped when any descriptor of the file closes, and flock cannot tell readers from
// owners of separate bytes; neither gives one lock per handle.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat::detail {

static struct flock ByteRange(short type, off_t byte, off_t count = 1) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = count;
  fl.l_pid = 0;  // required for OFD locks
  return fl;
}

bool TryLockByte(int fd, short type, off_t byte) { return TryLockBytes(fd, type, byte, 1); }

bool TryLockBytes(int fd, short type, off_t first, off_t count) {
  struct flock fl = ByteRange(type, first, count);
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool WaitLockByte(int fd, short type, off_t byte) {
  struct flock fl = ByteRange(type, byte);
  while (fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool UnlockByte(int fd, off_t byte) {
  struct flock fl = ByteRange(F_UNLCK, byte);
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool ByteLockedByOthers(int fd, short type, off_t byte) {
  return BytesLockedByOthers(fd, type, byte, 1);
}

bool BytesLockedByOthers(int fd, short type, off_t first, off_t count) {
  struct flock fl = ByteRange(type, first, count);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;  // unknown: assume busy
  return fl.l_type != F_UNLCK;
}

int OpenLockFile(const std::string& path) {
  // A link planted at the name is never followed, and a file that someone outside the
  // installation could have made or changed is not used (installation_access.h).
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                kInstallationFileMode);
  if (fd < 0) return -1;
  if (!SecureInstallationFile(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace plat::detail
