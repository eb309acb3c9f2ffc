// "tmp.dat" as this process keeps it open: one descriptor for all the per-device operations,
// opened again whenever the file at the name is another one (replaced, removed, or in
// another user folder). Use it only while holding ProcessWorkingListIndexLock().
#pragma once

#include <cstdint>

#include "file_stamp.h"

class WorkingListFile {
 public:
  ~WorkingListFile() { Close(); }

  // The descriptor of the file now at the name (read-write when for_writing) and its
  // stamp; -1 when there is no such file or it cannot be opened. With unchanged_since_write
  // the caller vouches that no writer that follows the lock can have changed the file since
  // this process last stamped its own write (it held the writer lock all along): the name is
  // then not looked at again while the open file still has a name, and its stamp is the one
  // left by that write unless somebody wrote it since.
  int Open(bool for_writing, FileStamp* now, bool unchanged_since_write = false);
  void Close();

  // After this process wrote through the descriptor, leaving the file size bytes long
  // (when size_known): sets the file's time to the precise clock (StampOwnWrite) and gives
  // the stamp.
  bool StampOwnWrite(bool size_known, uint64_t size, FileStamp* stamp);

 private:
  void Left(const FileStamp& stamp);

  int fd_ = -1;
  bool writable_ = false;
  FileStamp opened_ = {};
  int exact_times_ = -1;  // the file system keeps a time exactly as set: -1 not known yet
  bool left_known_ = false;  // left_ is the stamp of this process's last write through fd_
  FileStamp left_ = {};
};

WorkingListFile& ProcessWorkingListFile();
