// Commit: "tmp.dat" becomes "list.dat" without removed records, renumbered 1..n, with the
// sort index "index.dat".
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/user_folder.h"
#include "file_stamp.h"
#include "list_files.h"
#include "list_index_file.h"
#include "list_lock.h"
#include "list_open.h"
#include "list_share_state.h"
#include "platform/files.h"
#include "settings_link.h"
#include "record_file_io.h"
#include "sort_keys.h"
#include "working_list_journal.h"
#include "working_list_session.h"

namespace {

enum class CopyResult { kOk, kReadFailed, kWriteFailed, kTooMany };

// Copies the present records of the working list to the temporary in blocks: each block is
// read once, renumbered and compacted in place, and written once.
CopyResult CopyPresentRecords(int working, int temp, bool sort, ListSortIndex* index,
                              bool* dropped) {
  constexpr size_t kBlockRecords = 256;
  std::unique_ptr<DeviceRecord[]> block(new DeviceRecord[kBlockRecords]);
  uint32_t number = 0;
  uint64_t read_at = 0;
  uint64_t write_at = 0;
  for (;;) {
    size_t got = 0;
    char* bytes = reinterpret_cast<char*>(block.get());
    if (!ReadAt(working, read_at, bytes, kBlockRecords * sizeof(DeviceRecord), &got)) {
      return CopyResult::kReadFailed;
    }
    read_at += got;
    size_t whole = got / sizeof(DeviceRecord);  // whole records only
    size_t kept = 0;
    for (size_t i = 0; i < whole; ++i) {
      DeviceRecord& record = block[i];
      if (record.present == 0) {
        *dropped = true;
        continue;
      }
      ++number;
      if (number > kMaxCommittedRecords) return CopyResult::kTooMany;
      record.recordNumber = number;
      if (sort) index->Add(record, number - 1);
      if (kept != i) std::memcpy(&block[kept], &record, sizeof record);
      ++kept;
    }
    if (!WriteAt(temp, write_at, bytes, kept * sizeof(DeviceRecord))) {
      return CopyResult::kWriteFailed;
    }
    write_at += kept * sizeof(DeviceRecord);
    if (whole < kBlockRecords) return CopyResult::kOk;
  }
}

}  // namespace

int CloseDeviceList(DeviceListObject* object, bool commit, bool sort, int32_t owner) {
  (void)owner;
  ListWriterLock lock;
  if (!lock.held()) return -1;
  int working = OpenUserListFile(kWorkingListFile, O_RDWR);
  if (working < 0) return -1;
  if (!commit) {
    close(working);
    return 0;
  }
  // A working list changed behind the journal (by a program that replaced the file) is
  // recorded as such before anybody's index relies on it again.
  JournalChangesFromOutside(working);
  bool has_item = false;
  SortItem item;
  int settings = ReadSortItem(&has_item, &item);
  if (settings != 0) {
    close(working);
    return -1;
  }
  ListSortIndex index(has_item ? &item : nullptr);
  if (sort) {
    FileStamp working_stamp;
    if (StampOfOpenFile(working, &working_stamp)) index.Reserve(WholeRecords(working_stamp.size));
  }

  FILE* temp = OpenListFile(kCommitTempFile, "wb");
  if (temp == nullptr) {
    close(working);
    return -1;
  }
  bool dropped = false;
  CopyResult copied = CopyPresentRecords(working, fileno(temp), sort, &index, &dropped);
  close(working);
  FileStamp list_stamp = {};
  // Readers' views of "list.dat" see every later write by anyone.
  if (copied == CopyResult::kOk && !StampOwnWrite(fileno(temp), &list_stamp)) {
    StampOfOpenFile(fileno(temp), &list_stamp);
  }
  bool closed = fclose(temp) == 0;
  std::string temp_path = UserFilePath(kCommitTempFile);
  ListShareState& state = SharedListState();
  if (copied == CopyResult::kTooMany || copied == CopyResult::kReadFailed) {
    // "list.dat" stays as it was; the working list keeps every record.
    std::remove(temp_path.c_str());
    return -1;
  }
  if (copied == CopyResult::kWriteFailed || !closed) {
    // The next open rebuilds the working list from the intact "list.dat".
    std::remove(temp_path.c_str());
    std::remove(UserFilePath(kWorkingListFile).c_str());
    JournalWorkingListMadeAnew();
    state.changeTime = 0;
    return -1;
  }
  if (sort) index.Sort();
  // Replacing in one step (rather than delete, then move) means that a failure here can
  // never leave the installation without "list.dat": the old list and the working list
  // both stay as they were.
  std::string list_path = UserFilePath(kCommittedListFile);
  if (std::rename(temp_path.c_str(), list_path.c_str()) != 0) {
    std::remove(temp_path.c_str());
    return -1;
  }
  // A process killed before the index is replaced leaves the old index beside the new
  // list: readers check the index against the list and rebuild it (list_index_file.h).
  FileStamp index_stamp =
      sort ? ReplaceIndexFile(index.positions()) : StampOfPath(UserFilePath(kIndexFile));
  JournalCommit(list_stamp, index_stamp);
  uint64_t now = plat::CurrentFileTime();
  state.changeTime = now;
  state.commitTime = now;
  if (dropped) {
    std::string working_path = UserFilePath(kWorkingListFile);
    std::remove(working_path.c_str());
    bool copied_back = plat::CopyFileTo(list_path, working_path, false) == 0;
    if (!copied_back) std::remove(working_path.c_str());
    JournalWorkingListMadeAnew();
    if (!copied_back) state.changeTime = 0;
  }
  object->open = false;
  object->owner = 0;
  return 0;
}
