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
bool WaitLockByte(int fd, short type, off_t byte);  // waits; retries after signals
bool UnlockByte(int fd, off_t byte);
// True when a descriptor other than fd holds a lock on the byte that conflicts with type.
bool ByteLockedByOthers(int fd, short type, off_t byte);

// Opens (creating when missing, mode 0666 whatever the umask) a lock file.
int OpenLockFile(const std::string& path);

// Creates a folder and its missing parents, giving the ones it creates the given mode.
bool EnsureFolder(const std::string& path, mode_t mode);

// The name of a machine-wide object turned into a file name: "Global\" and "Local\" are
// dropped, characters outside [A-Za-z0-9._-] become %XX, over-long results are shortened
// and given a hash. Empty for a null, empty or over-long (> max_chars) name.
std::string ObjectFileName(const char* name, size_t max_chars);
constexpr size_t kMaxObjectName = 259;

// <runtime folder>/<kind>/, created on demand; empty when it cannot be created.
std::string RuntimeSubfolder(const char* kind);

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
