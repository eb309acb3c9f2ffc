// One-step file replacement: temporary file, fsync, rename, fsync of the folder.
#include "platform/replace_file.h"

#include <errno.h>
#include <fcntl.h>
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
    // Whatever an older version left, no account outside the installation may write it.
    case FileAccess::kKeepOrShared: return exists ? (st.st_mode & 07770 & ~S_IXGRP) : 0660;
    case FileAccess::kKeepOrOwner: return exists ? (st.st_mode & 07777) : 0600;
    case FileAccess::kShared: return 0660;
    case FileAccess::kUserChoice: return 0666 & ~detail::CurrentUmask();
    case FileAccess::kOwnerGroup: return 0660;
    case FileAccess::kOwnerOnly: return 0600;
    case FileAccess::kPublicRead: return 0644;
  }
  return 0600;
}

}  // namespace

ReplacingFileWriter::ReplacingFileWriter(const std::string& path, FileAccess access)
    : path_(NativePath(path)) {
  if (path_.empty()) return;
  const mode_t mode = ModeFor(path_, access);
  // The temporary file lies in the target's folder, so the rename never crosses file
  // systems; mkostemp creates it exclusively (never through a planted link).
  temp_path_ = path_ + ".new-XXXXXX";
  fd_ = mkostemp(temp_path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_path_.clear();
    return;
  }
  if (fchmod(fd_, mode) != 0) failed_ = true;
}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

void ReplacingFileWriter::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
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

bool ReplacingFileWriter::Flush() {
  if (!WriteWhole(fd_, buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool ReplacingFileWriter::Write(const void* data, size_t size) {
  if (!ok()) return false;
  if (buffer_.size() + size > kBufferLimit && !Flush()) failed_ = true;
  if (!failed_ && size >= kBufferLimit) {
    // A large piece goes to the file from where it is, never through a copy of its own.
    if (!WriteWhole(fd_, static_cast<const char*>(data), size)) failed_ = true;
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
  bool done = Flush() && fsync(fd_) == 0;
  done = close(fd_) == 0 && done;
  fd_ = -1;
  done = done && rename(temp_path_.c_str(), path_.c_str()) == 0;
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
