/*
 * Turns stat results into file stamps and judges whether a stamp can be relied on to reveal a
 * later write. Stamps of existing files are built by FromStat, which weighs the last-write time
 * against the present clock. StampOwnWrite sets that time itself and passes the stamp off as
 * settled only if the file system kept it to the nanosecond. SameVersion compares two stamps but
 * ignores settled, so its callers must look at that field themselves.
 */
#include "file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Longer than any file-time clock tick in use (1 to 10 ms), with room to spare.
constexpr int64_t kClockGrainNs = 20'000'000;

int64_t NowNs() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A file written 5 ms ago is unsettled, one written 25 ms ago is settled. A last-write time in the
// future gives a negative age and stays unsettled, unless own_time is set.
FileStamp FromStat(const struct stat& info, bool own_time) {
  FileStamp stamp = {};
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modifiedNs = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
  stamp.exists = 1;
  stamp.settled = (own_time || NowNs() - stamp.modifiedNs > kClockGrainNs) ? 1 : 0;
  return stamp;
}

}  // namespace

bool SameVersion(const FileStamp& a, const FileStamp& b) {
  if (a.exists == 0 || b.exists == 0) return a.exists == b.exists;
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNs == b.modifiedNs;
}

bool StampOfOpenFile(int fd, FileStamp* stamp) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  *stamp = FromStat(info, false);
  return true;
}

bool StampOfLinkedOpenFile(int fd, FileStamp* stamp) {
  struct stat info;
  if (fstat(fd, &info) != 0 || info.st_nlink == 0) return false;
  *stamp = FromStat(info, false);
  return true;
}

FileStamp StampOfPath(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    FileStamp missing = {};
    // Settled because a file that appears later changes exists, whatever its time.
    missing.settled = 1;
    return missing;
  }
  return FromStat(info, false);
}

bool StampOwnWrite(int fd, FileStamp* stamp) {
  struct timespec times[2];
  // Leaves the access time alone; tv_sec is ignored with this value.
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  clock_gettime(CLOCK_REALTIME, &times[1]);
  if (futimens(fd, times) != 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  // A file system that keeps coarser times than asked for has not taken the exact time.
  bool exact = info.st_mtim.tv_sec == times[1].tv_sec && info.st_mtim.tv_nsec == times[1].tv_nsec;
  *stamp = FromStat(info, exact);
  return true;
}

FileStamp StampOwnWriteOfPath(const std::string& path) {
  FileStamp stamp = StampOfPath(path);
  // A read-only descriptor is enough, since futimens goes by ownership of the file. A symbolic
  // link at the path makes the open fail, and the stamp from StampOfPath stands.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    StampOwnWrite(fd, &stamp);
    close(fd);
  }
  return stamp;
}
