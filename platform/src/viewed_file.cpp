/*
 * Marks a file as being viewed by holding a shared lock on one byte while a ViewedFile lives;
 * IsFileViewed looks for that lock.
 */
#include "platform/viewed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "platform/folders.h"

namespace plat {

namespace {

// The byte every viewer locks; a lock on it needs no data in the file.
constexpr off_t kViewerByte = 0;

int OpenRegularFileForReading(const std::string& path) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open before the type check.
  int fd = open(NativePath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

ViewedFile::ViewedFile(const std::string& path) {
  fd_ = OpenRegularFileForReading(path);
  if (fd_ >= 0 && !detail::TryLockByte(fd_, F_RDLCK, kViewerByte)) {
    close(fd_);
    fd_ = -1;
  }
}

ViewedFile::~ViewedFile() {
  if (fd_ >= 0) close(fd_);
}

bool IsFileViewed(const std::string& path) {
  int fd = OpenRegularFileForReading(path);
  if (fd < 0) return false;
  // Probes for a write lock because that conflicts with the viewers' read locks.
  bool viewed = detail::ByteLockedByOthers(fd, F_WRLCK, kViewerByte);
  close(fd);
  return viewed;
}

}  // namespace plat
