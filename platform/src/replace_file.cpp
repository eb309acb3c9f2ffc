// One-step file replacement: temporary file, fsync, rename, fsync of the folder.
#include "platform/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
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
    // Whatever an older version left, no account outside the installation may read or
    // write it, and no kept mode carries set-id bits onto a data file.
    case FileAccess::kKeepOrShared: return exists ? (st.st_mode & 0760) : 0660;
    case FileAccess::kKeepOrOwner: return exists ? (st.st_mode & 0770) : 0600;
    case FileAccess::kShared: return 0660;
    // The user's umask decides, but never so far that every account may write the file.
    case FileAccess::kUserChoice: return 0644 & ~detail::CurrentUmask();
    case FileAccess::kOwnerGroup: return 0660;
    case FileAccess::kOwnerOnly: return 0600;
    case FileAccess::kPublicRead: return 0644;
  }
  return 0600;
}

// A writer holds a write lock on this byte of its temporary file for as long as it lives,
// so a temporary file whose byte is free was left by a writer that died. The byte lies far
// beyond any contents, away from byte 0, which viewers of a finished file lock.
constexpr off_t kWriterByte = off_t{1} << 40;

// The temporary files of a target are "<target>.new-0" to "<target>.new-15": a writer takes
// the first free one, so finding a target's dead writers' files costs the same however many
// files its folder holds. More writers at once than slots get a random name instead.
constexpr int kWriterSlots = 16;

std::string SlotName(const std::string& path, int slot) { return path + ".new-" + std::to_string(slot); }

bool HoldWriterByte(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kWriterByte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Removes the file at `name` when it is a dead writer's; true when the name is free
// afterwards. Whoever removes a temporary file holds its writer byte (its writer while
// alive, this function after), so while the byte is held here the name still names the
// file it named when it was checked, and the one unlink never hits a live writer's file.
bool RemoveIfItsWriterDied(const std::string& name) {
  const int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat held, named;
  bool freed = false;
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && HoldWriterByte(fd) &&
      lstat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
    freed = unlink(name.c_str()) == 0;
  close(fd);
  return freed;
}

// Gives the locked unnamed file the first free slot name, removing dead writers' files on
// the way and in the slots after it (a live writer's file is left alone). false when every
// slot is taken by a live writer.
bool LinkIntoFreeSlot(int fd, const std::string& path, std::string* temp_path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  auto link_as = [&](const std::string& name) {
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  for (int slot = 0; slot < kWriterSlots; ++slot) {
    const std::string name = SlotName(path, slot);
    bool linked = link_as(name);
    if (!linked && errno != EEXIST) return false;
    if (!linked && RemoveIfItsWriterDied(name)) linked = link_as(name);
    if (!linked) continue;
    for (int later = slot + 1; later < kWriterSlots; ++later) RemoveIfItsWriterDied(SlotName(path, later));
    *temp_path = name;
    return true;
  }
  return false;
}

// Makes the temporary file unnamed, takes the writer byte, and only then gives it its name,
// so no other writer ever sees a live writer's file without its lock. -1 when the file
// system has no unnamed files or every slot is in use; the caller then names it first.
int CreateLockedUnnamedThenLink(const std::string& path, std::string* temp_path) {
  const int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (HoldWriterByte(fd) && LinkIntoFreeSlot(fd, path, temp_path)) return fd;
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
  if (!path_.empty()) Open(ModeFor(path_, access));
}

ReplacingFileWriter::ReplacingFileWriter(const std::string& path, mode_t copied_mode)
    : path_(NativePath(path)) {
  if (!path_.empty()) Open(copied_mode & 0770);
}

void ReplacingFileWriter::Open(mode_t mode) {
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

// Writes every byte; false on a failed write.
static bool WriteWhole(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A large file's pages are sent to the disk as they are written, this many bytes at a time,
// so the sync of its commit has little left to wait for.
constexpr off_t kWritebackBytes = off_t{8} << 20;

void ReplacingFileWriter::StartWriteback(size_t written) {
  written_ += static_cast<off_t>(written);
  if (written_ - sent_ < kWritebackBytes) return;
  sync_file_range(fd_, sent_, written_ - sent_, SYNC_FILE_RANGE_WRITE);
  sent_ = written_;
}

bool ReplacingFileWriter::Flush() {
  if (!WriteWhole(fd_, buffer_.data(), buffer_.size())) return false;
  StartWriteback(buffer_.size());
  buffer_.clear();
  return true;
}

bool ReplacingFileWriter::Write(const void* data, size_t size) {
  if (!ok()) return false;
  if (buffer_.size() + size > kBufferLimit && !Flush()) failed_ = true;
  if (!failed_ && size >= kBufferLimit) {
    // A large piece goes to the file from where it is, never through a copy of its own.
    if (!WriteWhole(fd_, static_cast<const char*>(data), size)) failed_ = true;
    else StartWriteback(size);
  } else if (!failed_) {
    buffer_.append(static_cast<const char*>(data), size);
  }
  return !failed_;
}

bool ReplacingFileWriter::Commit() { return Finish(true); }

bool ReplacingFileWriter::CommitIfAbsent() { return Finish(false); }

// Puts the synced temporary file at the target's name without ever replacing an existing
// target. A file system without no-replace renames gets a hard link, which fails on an
// existing target too; the temporary name then goes.
static bool MoveIntoAbsentName(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL || link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

bool ReplacingFileWriter::Finish(bool replace) {
  if (!ok()) {
    Discard();
    return false;
  }
  // The descriptor (and with it the writer byte) stays open until the rename is done, so
  // no other writer takes this file for a dead one's.
  bool done = Flush() && fsync(fd_) == 0;
  done = done && (replace ? rename(temp_path_.c_str(), path_.c_str()) == 0 : MoveIntoAbsentName(temp_path_, path_));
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
