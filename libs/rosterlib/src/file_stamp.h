// What tells one version of a list file from the next: the file itself (device and inode),
// its size and its last-write time. A stamp taken now equals an earlier one only when
// nobody has written the file since, provided the earlier one was "settled" (see below).
#pragma once

#include <cstdint>
#include <string>

// Fixed layout: stamps are kept in the state that every process shares.
struct FileStamp {
  uint64_t device;
  uint64_t inode;
  uint64_t size;
  int64_t modifiedNs;  // last-write time, nanoseconds since 1970
  uint32_t exists;     // 0: there was no such file (the other fields are 0)
  // 1 when any later write is sure to change modifiedNs: the last write lies further back
  // than the grain of the file-time clock, or this library set the time itself (below).
  // An unsettled stamp proves nothing: a second write in the same clock tick can leave
  // size and time as they were.
  uint32_t settled;
};
static_assert(sizeof(FileStamp) == 40);

// Same file, same size, same last-write time (or both missing). `settled` is not compared.
bool SameVersion(const FileStamp& a, const FileStamp& b);

// The stamp of an open file, or of a path (a missing file gives exists = 0, settled = 1).
// false when the file cannot be asked.
bool StampOfOpenFile(int fd, FileStamp* stamp);
FileStamp StampOfPath(const std::string& path);
// The stamp of an open file that still has a name: false when it cannot be asked or was
// removed or replaced by rename since it was opened (no name is left to it).
bool StampOfLinkedOpenFile(int fd, FileStamp* stamp);

// For a file this library has just written: sets its last-write time to the precise
// current time and returns the stamp. The file-time clock of the kernel only moves in
// ticks of a few milliseconds, so a later write by anyone gets a tick time, never this
// exact one: the stamp is settled at once. false when the time cannot be set.
bool StampOwnWrite(int fd, FileStamp* stamp);
// The same for the file at a path this library has just replaced: its stamp, the path's
// stamp as it stands when its time cannot be set.
FileStamp StampOwnWriteOfPath(const std::string& path);
