// Helpers shared by the platform layer's own files; not part of its interface.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace plat::detail {

// Open-file-description locks on single bytes. They belong to the open file (not the
// process), so two descriptors of one process exclude each other, and they vanish with the
// last descriptor, also when the process dies.
bool TryLockByte(int fd, short type, off_t byte);   // type F_RDLCK / F_WRLCK; no waiting
bool TryLockBytes(int fd, short type, off_t first, off_t count);  // all of them or none
bool WaitLockByte(int fd, short type, off_t byte);  // waits; retries after signals
bool UnlockByte(int fd, off_t byte);
// True when a descriptor other than fd holds a lock on the byte that conflicts with type.
bool ByteLockedByOthers(int fd, short type, off_t byte);
// The same over count bytes from first: one look, whichever of them is locked.
bool BytesLockedByOthers(int fd, short type, off_t first, off_t count);

// Opens (creating when missing) a lock file of the installation: 0660, its group, refused
// when someone outside the installation could have made or changed it.
int OpenLockFile(const std::string& path);

// What fstat said of an open file when it was last checked.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
};

// A lock file's descriptor as one handle uses it (lock_file_pool.cpp).
struct LockFile {
  int fd = -1;
  std::string path;
  FileIdentity seen;
  unsigned generation = 0;  // the process it was taken in (forks counted)
  unsigned folder_epoch = 0;
};

// The lock file at path in a folder of the given check epoch: a descriptor kept from an
// earlier handle of this process (no lock held on it; the file unchanged and still linked,
// which one fstat shows when the folder's epoch moved on since), else OpenLockFile. fd -1
// on failure.
LockFile TakeLockFile(const std::string& path, unsigned folder_epoch);
// Gives the descriptor back for the next handle of the name: with holds_locks every lock of
// it is dropped first. Closed instead when it cannot be kept.
void KeepLockFile(const LockFile& file, bool holds_locks);

// Creates a folder and its missing parents, giving the ones it creates the given mode.
bool EnsureFolder(const std::string& path, mode_t mode);

// The name of a machine-wide object turned into a file name: "Global\" and "Local\" are
// dropped, characters outside [A-Za-z0-9._-] become %XX, over-long results are shortened
// and given a hash. Empty for a null, empty or over-long (> max_chars) name.
std::string ObjectFileName(const char* name, size_t max_chars);
constexpr size_t kMaxObjectName = 259;

// <runtime folder>/<kind>/, created on demand; empty when it cannot be created or is not
// the installation's. *epoch (when asked) is the folder's check epoch (checked_folders.cpp).
std::string RuntimeSubfolder(const char* kind, unsigned* epoch = nullptr);

// EnsureInstallationFolder, with a passed check kept for the process (checked_folders.cpp):
// while one lstat shows the same folder with the same owner, group, mode and change time,
// it passes without the full check. *epoch (when asked) changes with every full check
// that passed, so an unchanged epoch means nothing in the folder was made, removed or
// changed since; 0 after a failed check.
bool EnsureInstallationFolderKept(const std::string& folder, unsigned* epoch);
// True (and the epoch) when the folder passed a kept check and is unchanged since.
bool InstallationFolderUnchanged(const std::string& folder, unsigned* epoch);

// The layer's 64-bit name hash: FNV-1a's steps and prime (1099511628211), started from
// 1469598103934665603. That is not FNV-1a's published offset basis (14695981039346656037,
// one digit longer): it is the value the layer has always used, and it stays, because the
// runtime folder of every installation ("/dev/shm/pelorin-<hash of the program folder>"),
// the INI files' lock names and the long lock names are named by it. Another basis would
// move them all at an update, so that a program of the old version and one of the new, both
// running, would no longer see each other's locks.
inline constexpr uint64_t kNameHashBasis = 1469598103934665603ULL;
inline constexpr uint64_t kNameHashPrime = 1099511628211ULL;
uint64_t Fnv1a64(const std::string& text);
std::string Hex64(uint64_t value);

// The process's umask, read without changing it.
mode_t CurrentUmask();

// Environment variable or empty.
std::string EnvOrEmpty(const char* name);
std::string WithTrailingSlash(std::string path);
std::string ToLowerAscii(std::string text);
bool EqualsNoCase(const std::string& a, const std::string& b);
bool EndsWithNoCase(const std::string& text, const std::string& suffix);

}  // namespace plat::detail
