#include "working_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "list_files.h"
#include "record_file_io.h"

int WorkingListFile::Open(bool for_writing, FileStamp* now, bool unchanged_since_write) {
  // One fstat instead of the look at the name: a file replaced by rename or removed has no
  // name left, and one written in place by another program shows a new stamp.
  FileStamp open_now;
  if (unchanged_since_write && left_known_ && fd_ >= 0 && writable_ &&
      StampOfLinkedOpenFile(fd_, &open_now)) {
    *now = SameVersion(open_now, left_) ? left_ : open_now;
    return fd_;
  }
  left_known_ = false;
  *now = StampOfPath(UserFilePath(kWorkingListFile));
  if (now->exists == 0) {
    Close();
    return -1;
  }
  bool same_file = fd_ >= 0 && opened_.device == now->device && opened_.inode == now->inode;
  if (same_file && (writable_ || !for_writing)) return fd_;
  Close();
  int fd = OpenUserListFile(kWorkingListFile, for_writing ? O_RDWR : O_RDONLY);
  if (fd < 0) return -1;
  // The stamp of what was opened (the name may have moved on in between).
  if (!StampOfOpenFile(fd, now)) {
    close(fd);
    return -1;
  }
  fd_ = fd;
  writable_ = for_writing;
  opened_ = *now;
  return fd_;
}

void WorkingListFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  writable_ = false;
  exact_times_ = -1;
  left_known_ = false;
}

bool WorkingListFile::StampOwnWrite(bool size_known, uint64_t size, FileStamp* stamp) {
  left_known_ = false;
  if (fd_ < 0) return false;
  if (exact_times_ != 1 || !size_known) {
    // Once per file: does it keep a time exactly as set? Then later stamps need no asking.
    if (!::StampOwnWrite(fd_, stamp)) return false;
    exact_times_ = stamp->settled;
    Left(*stamp);
    return true;
  }
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  clock_gettime(CLOCK_REALTIME, &times[1]);
  if (futimens(fd_, times) != 0) return false;
  *stamp = opened_;
  stamp->size = size;
  stamp->modifiedNs = int64_t{times[1].tv_sec} * 1'000'000'000 + times[1].tv_nsec;
  stamp->exists = 1;
  stamp->settled = 1;
  Left(*stamp);
  return true;
}

void WorkingListFile::Left(const FileStamp& stamp) {
  // Only a stamp that any later write changes can stand for the file later on.
  left_known_ = stamp.exists == 1 && stamp.settled == 1;
  left_ = stamp;
}

WorkingListFile& ProcessWorkingListFile() {
  static WorkingListFile file;
  return file;
}
