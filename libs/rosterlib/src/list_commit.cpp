// Commit: "tmp.dat" becomes "list.dat" without removed records, renumbered 1..n, with the
// sort index "index.dat".
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/damaged_file.h"
#include "common/user_folder.h"
#include "file_stamp.h"
#include "list_files.h"
#include "list_index_file.h"
#include "list_lock.h"
#include "list_open.h"
#include "list_share_state.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "settings_link.h"
#include "record_file_io.h"
#include "sort_keys.h"
#include "working_list_journal.h"
#include "working_list_session.h"

namespace {

enum class CopyResult { kOk, kReadFailed, kWriteFailed, kTooMany, kDamaged };

// Copies the present records of the working list to the new committed list in blocks: each
// block is read once, renumbered and compacted in place, and written once. A record that
// fails the basic checks stops the copy: a list the open and every reader would refuse is
// never committed.
CopyResult CopyPresentRecords(int working, plat::ReplacingFileWriter* list, bool sort,
                              ListSortIndex* index, bool* dropped) {
  constexpr size_t kBlockRecords = 256;
  std::unique_ptr<DeviceRecord[]> block(new DeviceRecord[kBlockRecords]);
  uint32_t number = 0;
  uint64_t read_at = 0;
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
      if (!IsSoundDeviceRecord(record)) return CopyResult::kDamaged;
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
    if (!list->Write(bytes, kept * sizeof(DeviceRecord))) return CopyResult::kWriteFailed;
    if (whole < kBlockRecords) return CopyResult::kOk;
  }
}

// Drops the working list after a failed commit, so that the next open rebuilds it from the
// intact "list.dat". A damaged one is kept aside first: its changes were never committed.
void DropWorkingList(bool damaged) {
  const std::string working_path = UserFilePath(kWorkingListFile);
  if (!damaged || KeepDamagedFileAside(working_path).empty()) std::remove(working_path.c_str());
  JournalWorkingListMadeAnew();
  SharedListState().changeTime = 0;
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

  // The new list goes through the one file-replacing helper: written beside "list.dat",
  // synced to disk and only then renamed over it, so that a power cut at any moment leaves
  // the old list or the whole new one. A failure anywhere leaves "list.dat" as it was.
  std::string list_path = UserFilePath(kCommittedListFile);
  auto list = std::make_unique<plat::ReplacingFileWriter>(list_path);
  if (!list->ok()) {
    close(working);
    return -1;
  }
  bool dropped = false;
  CopyResult copied = CopyPresentRecords(working, list.get(), sort, &index, &dropped);
  close(working);
  ListShareState& state = SharedListState();
  if (copied == CopyResult::kTooMany || copied == CopyResult::kReadFailed) {
    return -1;  // the working list keeps every record
  }
  if (copied == CopyResult::kDamaged || copied == CopyResult::kWriteFailed) {
    list.reset();
    DropWorkingList(copied == CopyResult::kDamaged);
    return -1;
  }
  if (sort) index.Sort();
  if (!list->Commit()) {
    // The old list and the working list both stay as they were.
    return -1;
  }
  list.reset();
  // The new "list.dat" gets the precise current time, so that readers' views of it see every
  // later write by anyone.
  FileStamp list_stamp = StampOwnWriteOfPath(list_path);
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
