// File helpers with the Windows behaviours the programs rely on.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// Moves a file, failing when the target exists; returns once the move is on disk. 0 or -1.
int MoveFileNoReplaceWriteThrough(const std::string& from, const std::string& to);
// Copies a file; fails when fail_if_exists and the target exists. 0 or -1.
int CopyFileTo(const std::string& from, const std::string& to, bool fail_if_exists);

// 64-bit FILETIME (100 ns ticks since 1601-01-01 UTC) and 32-bit seconds since 1970.
uint64_t UnixSecondsToFileTime(int64_t seconds, uint32_t nanoseconds = 0);
int64_t FileTimeToUnixSeconds(uint64_t filetime);
// Last-write time of a file; false when missing.
bool GetFileWriteTime(const std::string& path, uint64_t* filetime);
uint64_t CurrentFileTime();

// Creates a new empty file named <folder>/<prefix><unique>.tmp exclusively, readable and
// writable by its owner only, and returns its path; empty on failure.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);
// The system's temporary folder ($TMPDIR or /tmp), with a trailing '/'.
std::string TempFolder();

// The user's documents folder ($PELORIN_DOCUMENTS_DIR, else $XDG_DOCUMENTS_DIR, else the
// one the desktop's user-dirs.dirs names, else $HOME/Documents), without a trailing '/';
// empty when none can be had.
std::string DocumentsFolder();

// Owner only: files 0600, folders 0700 (for files that hold secrets).
bool SetOwnerOnlyAccess(const std::string& path);
// Owner and group: files 0660, folders 0770 (settings that hold enciphered secrets).
bool SetOwnerGroupAccess(const std::string& path);
// Gives target the owner's and group's access mode bits of source (the counterpart of
// copying an access list); other accounts get nothing.
bool CopyFileAccess(const std::string& source, const std::string& target);

// The open(2) flags of a C stream mode ("r", "wb", "a+b", "wx", ...); -1 for another text.
int OpenFlagsOfMode(const char* mode);
// Opens a file inside folder, name relative to it, without following a link anywhere below
// the folder: every folder part of name and the file itself must be real, ".." is refused,
// and only a regular file is opened (a pipe planted at the name is refused, not waited on).
// flags and mode as for open(2); a descriptor (close-on-exec) or -1.
int OpenBelowFolder(const std::string& folder, const std::string& name, int flags, mode_t mode);
// The same for a path whose last part only must not be a link.
int OpenNoFollow(const std::string& path, int flags, mode_t mode);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// The local IPv4 address as a number whose highest byte is the first octet:
// $PELORIN_LOCAL_IPV4 when set, else the first non-loopback address of the host
// (loopback when there is none). false when nothing can be had.
bool GetLocalIPv4(uint32_t* address);

// Shell "open" of a document, folder or address: runs $PELORIN_OPENER (default xdg-open)
// with the target as its one argument, without waiting. true when started.
bool ShellOpen(const std::string& target);
// The same, and `ended` is called once, on a thread of its own, with the opener's exit code
// when it ends: an opener that starts and then fails (xdg-open without a browser ends
// with 3) is seen there. false when the opener cannot be started (ended is not called).
bool ShellOpenWatched(const std::string& target, std::function<void(int exit_code)> ended);
// Opens a topic of an HTML help file through the same opener ("file#topic").
bool OpenHelpTopic(const std::string& help_file, const std::string& topic);

}  // namespace plat
