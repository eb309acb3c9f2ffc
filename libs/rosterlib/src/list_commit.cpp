// Commit: "tmp.dat" becomes "list.dat" without removed records, renumbered 1..n, with the
// sort index "index.dat".
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/user_folder.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_open.h"
#include "list_share_state.h"
#include "platform/files.h"
#include "settings_link.h"
#include "sort_keys.h"

namespace {

struct CommitIndex {
  SortKeyType type = SortKeyType::kNone;
  SortItem item;
  std::vector<uint32_t> positions;
  std::vector<char> text_keys;
  std::vector<NumberKey> number_keys;

  void Add(const DeviceRecord& record, uint32_t position) {
    positions.push_back(position);
    if (type == SortKeyType::kText) {
      size_t at = text_keys.size();
      text_keys.resize(at + kSortTextSize);
      ExtractTextKey(record, item, &text_keys[at]);
    } else if (type == SortKeyType::kNumber) {
      number_keys.push_back(ExtractNumberKey(record, item));
    }
  }

  void Sort() {
    if (type == SortKeyType::kText) HeapSortByText(&positions, text_keys);
    if (type == SortKeyType::kNumber) HeapSortByNumber(&positions, number_keys);
  }
};

// "index.dat": one 4-byte record position per record in display order. A failed write
// removes the index (readers then fall back to file order); the commit still succeeds.
void WriteIndexFile(const std::vector<uint32_t>& positions) {
  FILE* out = Get_UserFolder().Open(kIndexFile, "wb");
  if (out == nullptr) return;
  bool ok = positions.empty() ||
            fwrite(positions.data(), sizeof(uint32_t), positions.size(), out) == positions.size();
  if (fclose(out) != 0) ok = false;
  if (!ok) std::remove(UserFilePath(kIndexFile).c_str());
}

enum class CopyResult { kOk, kWriteFailed, kTooMany };

CopyResult CopyPresentRecords(FILE* working, FILE* temp, bool sort, CommitIndex* index,
                              bool* dropped) {
  DeviceRecord record;
  uint32_t number = 0;
  while (ReadRecord(working, &record)) {
    if (record.present == 0) {
      *dropped = true;
      continue;
    }
    ++number;
    if (number > kMaxCommittedRecords) return CopyResult::kTooMany;
    record.recordNumber = number;
    if (sort) index->Add(record, number - 1);
    if (!WriteRecord(temp, record)) return CopyResult::kWriteFailed;
  }
  return CopyResult::kOk;
}

}  // namespace

int CloseDeviceList(DeviceListObject* object, bool commit, bool sort, int32_t owner) {
  (void)owner;
  ListWriterLock lock;
  if (!lock.held()) return -1;
  FILE* working = OpenListFile(kWorkingListFile, "r+b");
  if (working == nullptr) return -1;
  if (!commit) {
    fclose(working);
    return 0;
  }
  CommitIndex index;
  bool has_item = false;
  int settings = ReadSortItem(&has_item, &index.item);
  if (settings != 0) {
    fclose(working);
    return -1;
  }
  if (has_item) index.type = SortKeyTypeOf(index.item);

  FILE* temp = OpenListFile(kCommitTempFile, "wb");
  if (temp == nullptr) {
    fclose(working);
    return -1;
  }
  bool dropped = false;
  CopyResult copied = CopyPresentRecords(working, temp, sort, &index, &dropped);
  if (copied == CopyResult::kOk && fflush(temp) != 0) copied = CopyResult::kWriteFailed;
  fclose(working);
  bool closed = fclose(temp) == 0;
  std::string temp_path = UserFilePath(kCommitTempFile);
  ListShareState& state = SharedListState();
  if (copied == CopyResult::kTooMany) {
    // "list.dat" stays as it was; the working list keeps every record.
    std::remove(temp_path.c_str());
    return -1;
  }
  if (copied == CopyResult::kWriteFailed || !closed) {
    // The next open rebuilds the working list from the intact "list.dat".
    std::remove(temp_path.c_str());
    std::remove(UserFilePath(kWorkingListFile).c_str());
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
  if (sort) WriteIndexFile(index.positions);
  uint64_t now = plat::CurrentFileTime();
  state.changeTime = now;
  state.commitTime = now;
  if (dropped) {
    std::string working_path = UserFilePath(kWorkingListFile);
    std::remove(working_path.c_str());
    if (plat::CopyFileTo(list_path, working_path, false) != 0) {
      std::remove(working_path.c_str());
      state.changeTime = 0;
    }
  }
  object->open = false;
  object->owner = 0;
  return 0;
}
