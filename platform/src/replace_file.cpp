// One-step file replacement: temporary file, fsync, rename, fsync of the folder.
#include "platform/replace_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"

namespace plat {

namespace {

constexpr size_t kBufferLimit = 1 << 16;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

mode_t ModeFor(const std::string& path, FileAccess access) {
  struct stat st;
  const bool exists = lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  switch (access) {
    case FileAccess::kKeepOrOpen: return exists ? (st.st_mode & 07777) : 0666;
    case FileAccess::kKeepOrOwner: return exists ? (st.st_mode & 07777) : 0600;
    case FileAccess::kOpen: return 0666;
    case FileAccess::kOwnerGroup: return 0660;
    case FileAccess::kOwnerOnly: return 0600;
    case FileAccess::kPublicRead: return 0644;
  }
  return 0600;
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A writer holds a write lock on this byte of its temporary file for as long as it lives,
// so a temporary file whose byte is free was left by a writer that died. The byte lies far
// beyond any contents, away from byte 0, which viewers of a finished file lock.
constexpr off_t kWriterByte = off_t{1} << 40;

struct flock WriterByteLock(short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kWriterByte;
  lock.l_len = 1;
  return lock;
}

bool HoldWriterByte(int fd) {
  struct flock lock = WriterByteLock(F_WRLCK);
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool WriterIsGone(int folder_fd, const char* name) {
  const int fd = openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  struct flock probe = WriterByteLock(F_WRLCK);
  const bool gone = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
  close(fd);
  return gone;
}

// Removes the temporary files of this target whose writers died (killed between write and
// rename); a live writer's file is left alone.
void RemoveDeadWritersFiles(const std::string& path) {
  const std::string prefix = NameOf(path) + ".new-";
  DIR* folder = opendir(FolderOf(path).c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    if (std::string(entry->d_name).compare(0, prefix.size(), prefix) != 0) continue;
    if (WriterIsGone(dirfd(folder), entry->d_name)) unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

std::string RandomSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

// Makes the temporary file unnamed, takes the writer byte, and only then gives it its name,
// so no other writer ever sees a live writer's file without its lock. -1 when the file
// system has no unnamed files; the caller then names it first.
int CreateLockedUnnamedThenLink(const std::string& path, std::string* temp_path) {
  const int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 16 && HoldWriterByte(fd); ++attempt) {
    const std::string name = path + ".new-" + RandomSuffix();
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *temp_path = name;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  close(fd);
  return -1;
}

int CreateNamedThenLock(const std::string& path, std::string* temp_path) {
  std::string name = path + ".new-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (!HoldWriterByte(fd)) {
    close(fd);
    unlink(name.c_str());
    return -1;
  }
  *temp_path = name;
  return fd;
}

}  // namespace

ReplacingFileWriter::ReplacingFileWriter(const std::string& path, FileAccess access)
    : path_(NativePath(path)) {
  if (path_.empty()) return;
  const mode_t mode = ModeFor(path_, access);
  RemoveDeadWritersFiles(path_);
  // The temporary file lies in the target's folder, so the rename never crosses file
  // systems; it is created exclusively (never through a planted link).
  fd_ = CreateLockedUnnamedThenLink(path_, &temp_path_);
  if (fd_ < 0) fd_ = CreateNamedThenLock(path_, &temp_path_);
  if (fd_ < 0) {
    temp_path_.clear();
    return;
  }
  if (fchmod(fd_, mode) != 0) failed_ = true;
}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

void ReplacingFileWriter::Discard() {
  // Unnamed first, then unlocked: no moment where the file looks like a dead writer's.
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool ReplacingFileWriter::Flush() {
  const char* data = buffer_.data();
  size_t size = buffer_.size();
  while (size > 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool ReplacingFileWriter::Write(const void* data, size_t size) {
  if (!ok()) return false;
  if (buffer_.size() + size > kBufferLimit && !Flush()) failed_ = true;
  if (!failed_ && size >= kBufferLimit) {
    buffer_.assign(static_cast<const char*>(data), size);
    if (!Flush()) failed_ = true;
  } else if (!failed_) {
    buffer_.append(static_cast<const char*>(data), size);
  }
  return !failed_;
}

bool ReplacingFileWriter::Commit() {
  if (!ok()) {
    Discard();
    return false;
  }
  // The descriptor (and with it the writer byte) stays open until the rename is done, so
  // no other writer takes this file for a dead one's.
  bool done = Flush() && fsync(fd_) == 0;
  done = done && rename(temp_path_.c_str(), path_.c_str()) == 0;
  done = close(fd_) == 0 && done;
  fd_ = -1;
  if (!done) {
    Discard();
    return false;
  }
  temp_path_.clear();
  SyncFolder(FolderOf(path_));
  return true;
}

int ReplaceFileContents(const std::string& path, const void* data, size_t size, FileAccess access) {
  ReplacingFileWriter writer(path, access);
  if (!writer.Write(data, size)) return -1;
  return writer.Commit() ? 0 : -1;
}

}  // namespace plat
