// File helpers: moves, copies, times, temporary files, access modes.
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "internal.h"
#include "platform/folders.h"
#include "platform/replace_file.h"

namespace plat {

namespace {

// Paths from callers may use either slash and are turned to '/' by NativePath before the system
// sees them. Moves and copies lean on the helpers below: WriteAll and CopyContents carry bytes,
// SyncFolder puts changed folder entries on disk, and CopyFileTo goes through ReplacingFileWriter
// until its commit. Times pass between the Unix epoch and 100-nanosecond ticks since 1601. The
// openers end in OpenLastPart, which accepts a regular file alone, and mode changes end in
// SetMode, which refuses links. No state is kept between calls, and failure comes back as -1,
// false or an empty string.
constexpr uint64_t kTicksPerSecond = 10000000ULL;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

// The parent as text, without asking the disk: "a" gives ".", "/a" gives "/", "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Best effort: a rename or new name lasts through a power cut once its folder is synced, but a
// failure here does not undo the move, so none is reported.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing counts as failure, since trying again could loop without end.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the contents of an open file into a new or truncated file.
bool CopyContents(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(out, buf, static_cast<size_t>(n))) return false;
  }
}

}  // namespace

// Tries three ways in turn: an atomic rename, a hard link, then a copy. In each, an existing
// target makes the call fail instead of being overwritten.
int MoveFileNoReplaceWriteThrough(const std::string& from_path, const std::string& to_path) {
  if (from_path.empty() || to_path.empty()) return -1;
  std::string from = NativePath(from_path), to = NativePath(to_path);
  struct stat st;
  // lstat, so that a link is moved as itself; the type and mode read here steer the later
  // fallbacks.
  if (lstat(from.c_str(), &st) != 0) return -1;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    SyncFolder(FolderOf(to));
    if (FolderOf(to) != FolderOf(from)) SyncFolder(FolderOf(from));
    return 0;
  }
  // These errors would meet the link and the copy as well, so no fallback is tried.
  if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR || errno == EACCES) return -1;
  if (errno == EINVAL && S_ISREG(st.st_mode) && link(from.c_str(), to.c_str()) == 0) {
    // A file system without no-replace renames: a hard link fails on an existing target too.
    unlink(from.c_str());
    SyncFolder(FolderOf(to));
    return 0;
  }
  // errno may now come from link: EEXIST there ends the call, while EPERM, as from a file system
  // without hard links, goes on to the copy.
  if (errno != EXDEV && errno != EINVAL && errno != EPERM) return -1;
  if (!S_ISREG(st.st_mode)) return -1;
  // Another file system: copy, put the copy on disk, then drop the original.
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  // O_EXCL keeps the no-replace rule, and makes sure the unlink after a failed copy removes a file
  // this call created.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    close(in);
    return -1;
  }
  bool ok = CopyContents(in, out) && fsync(out) == 0;
  // close stands first in the expression so that it runs even after a failed copy; its own error
  // counts too.
  ok = close(out) == 0 && ok;
  close(in);
  if (!ok) {
    unlink(to.c_str());
    return -1;
  }
  // The new name must be on disk before the old one goes, or a crash in between could lose both.
  SyncFolder(FolderOf(to));
  unlink(from.c_str());
  return 0;
}

int CopyFileTo(const std::string& from_path, const std::string& to_path, bool fail_if_exists) {
  if (from_path.empty() || to_path.empty()) return -1;
  std::string from = NativePath(from_path), to = NativePath(to_path);
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return -1;
  }
  // Through the shared writer, so that a failed or killed copy never damages the target.
  ReplacingFileWriter writer(to, st.st_mode);
  bool ok = writer.ok();
  char buf[65536];
  while (ok) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the file; a negative count leaves ok false, so neither commit runs.
      ok = n == 0;
      break;
    }
    ok = writer.Write(buf, static_cast<size_t>(n));
  }
  close(in);
  ok = ok && (fail_if_exists ? writer.CommitIfAbsent() : writer.Commit());
  return ok ? 0 : -1;
}

// Example: second 0 with 250 nanoseconds gives 116444736000000000 + 2; the rest below 100
// nanoseconds is dropped.
uint64_t UnixSecondsToFileTime(int64_t seconds, uint32_t nanoseconds) {
  return static_cast<uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond + nanoseconds / 100;
}

int64_t FileTimeToUnixSeconds(uint64_t filetime) {
  return static_cast<int64_t>(filetime / kTicksPerSecond) - kSecondsFrom1601To1970;
}

bool GetFileWriteTime(const std::string& path, uint64_t* filetime) {
  struct stat st;
  if (filetime == nullptr || path.empty() || stat(NativePath(path).c_str(), &st) != 0) return false;
  *filetime = UnixSecondsToFileTime(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
  return true;
}

uint64_t CurrentFileTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return UnixSecondsToFileTime(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec));
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  if (folder.empty() || prefix.find_first_of("/\\") != std::string::npos) return {};
  std::string dir = NativePath(folder);
  if (!FolderExists(dir)) return {};
  std::string path = detail::WithTrailingSlash(dir) + prefix + "XXXXXX.tmp";
  if (path.size() >= 4096) return {};
  // The 4 is the length of ".tmp"; the X's before it are replaced in path itself, so the returned
  // name is the created file's.
  int fd = mkostemps(path.data(), 4, O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) return {};
  close(fd);
  return path;
}

std::string TempFolder() {
  std::string tmp = detail::EnvOrEmpty("TMPDIR");
  return detail::WithTrailingSlash(tmp.empty() ? "/tmp" : tmp);
}

// XDG_DOCUMENTS_DIR of the desktop's user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), read
// as xdg-user-dirs writes it and the toolkit reads it: "$HOME/..." or an absolute path in
// double quotes. Empty when the file does not name it.
static std::string UserDirsDocuments(const std::string& home) {
  std::string config = detail::EnvOrEmpty("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') {
    if (home.empty()) return {};
    config = detail::WithTrailingSlash(home) + ".config";
  }
  FILE* file = fopen((detail::WithTrailingSlash(config) + "user-dirs.dirs").c_str(), "re");
  if (file == nullptr) return {};
  static const char kKey[] = "XDG_DOCUMENTS_DIR=";
  std::string found;
  char line[4096];
  for (int lines = 0; lines < 1000 && fgets(line, sizeof line, file) != nullptr; ++lines) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.compare(0, sizeof kKey - 1, kKey) != 0) continue;
    std::string value = text.substr(sizeof kKey - 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs"; without a home the text keeps its
    // '$' and fails the test for a leading '/'.
    if (value.compare(0, 5, "$HOME") == 0 && !home.empty()) {
      value = home + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') found = value;
  }
  fclose(file);
  return found;
}

// The first source that gives a name wins; the result may be empty and is not checked for
// existence.
std::string DocumentsFolder() {
  std::string dir = detail::EnvOrEmpty("PELORIN_DOCUMENTS_DIR");
  if (dir.empty()) dir = detail::EnvOrEmpty("XDG_DOCUMENTS_DIR");
  const std::string home = detail::EnvOrEmpty("HOME");
  if (dir.empty()) dir = UserDirsDocuments(home);
  if (dir.empty() && !home.empty()) dir = detail::WithTrailingSlash(home) + "Documents";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// A link is never followed: a link planted at the name would hand its target's access to
// everyone.
static bool SetMode(const std::string& path, mode_t folder_mode, mode_t file_mode) {
  if (path.empty()) return false;
  std::string p = NativePath(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  mode_t mode = S_ISDIR(st.st_mode) ? folder_mode : file_mode;
  // A program stays runnable: whoever may read it may run it.
  if (!S_ISDIR(st.st_mode) && (st.st_mode & 0111)) mode |= (mode & 0444) >> 2;
  return fchmodat(AT_FDCWD, p.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

// A program of mode 0755 ends as 0700: (0600 & 0444) >> 2 adds 0100.
bool SetOwnerOnlyAccess(const std::string& path) { return SetMode(path, 0700, 0600); }
bool SetOwnerGroupAccess(const std::string& path) { return SetMode(path, 0770, 0660); }

bool CopyFileAccess(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  struct stat st;
  if (stat(NativePath(source).c_str(), &st) != 0) return false;
  // Never more than the installation's own: its owner's and its group's bits alone, no
  // access for other accounts and no set-id bit.
  const mode_t mode = st.st_mode & 0770;
  return SetMode(target, mode, mode);
}

int OpenFlagsOfMode(const char* mode) {
  if (mode == nullptr) return -1;
  int flags;
  switch (mode[0]) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return -1;
  }
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    // The access mode is a small number, not separate bits: O_WRONLY left in beside O_RDWR would
    // name neither.
    if (*c == '+') flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
    if (*c == 'x') flags |= O_EXCL;
  }
  return flags;
}

// Opens the last part of a path that is already a real folder's descriptor, without
// following a link, without blocking on a pipe planted at the name, regular files only.
static int OpenLastPart(int folder_fd, const char* name, int flags, mode_t mode) {
  const int fd = openat(folder_fd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  // Judged on the open descriptor, so the name cannot be swapped between test and use; O_NONBLOCK
  // served the open alone and is cleared.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Walks name one folder at a time, holding one descriptor: "a//b/./c.txt" opens a, then b, then
// c.txt. Links below folder are refused, while folder itself may be one. A ".." part or a trailing
// slash gives -1.
int OpenBelowFolder(const std::string& folder, const std::string& name, int flags, mode_t mode) {
  if (name.empty() || name[0] == '/') return -1;
  int current = open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (current < 0) return -1;
  const std::string relative = NativePath(name);
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    const std::string part = relative.substr(start, slash == std::string::npos ? slash : slash - start);
    if (part == "..") break;
    if (slash == std::string::npos) {
      const int fd = part.empty() ? -1 : OpenLastPart(current, part.c_str(), flags, mode);
      close(current);
      return fd;
    }
    if (!part.empty() && part != ".") {
      const int next = openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      close(current);
      if (next < 0) return -1;
      current = next;
    }
    start = slash + 1;
  }
  close(current);
  return -1;
}

// Only the last part is guarded; links in the folders before it are followed.
int OpenNoFollow(const std::string& path, int flags, mode_t mode) {
  return OpenLastPart(AT_FDCWD, NativePath(path).c_str(), flags, mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
