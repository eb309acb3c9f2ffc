/*
 * Sorts the record positions of the committed list by the stored sort column and keeps them in the
 * index file. BuildIndexOfList reads the sort item, passes the records to ListSortIndex::Add, then
 * calls Sort once and hands out the positions. IndexFitsList judges a stored index, and
 * ReplaceIndexFile stores a new one.
 */
#include "list_index_file.h"

#include <cstdio>
#include <string>

#include "list_files.h"
#include "platform/replace_file.h"
#include "record_file_io.h"
#include "settings_link.h"

ListSortIndex::ListSortIndex(const SortItem* item) {
  if (item == nullptr) return;
  item_ = *item;
  type_ = SortKeyTypeOf(item_);
}

void ListSortIndex::Reserve(uint32_t records) {
  if (records > kMaxCommittedRecords) records = kMaxCommittedRecords;
  positions_.reserve(records);
  if (type_ == SortKeyType::kText) text_keys_.reserve(size_t{records} * kSortTextSize);
  if (type_ == SortKeyType::kNumber) number_keys_.reserve(records);
}

void ListSortIndex::Add(const DeviceRecord& record, uint32_t position) {
  positions_.push_back(position);
  if (type_ == SortKeyType::kText) {
    // Text keys lie end to end in one array: the key of the n-th added record, counted from 0,
    // starts at n * kSortTextSize. Its address is taken only after the resize, which may move the
    // array.
    size_t at = text_keys_.size();
    text_keys_.resize(at + kSortTextSize);
    ExtractTextKey(record, item_, &text_keys_[at]);
  } else if (type_ == SortKeyType::kNumber) {
    number_keys_.push_back(ExtractNumberKey(record, item_));
  }
}

void ListSortIndex::Sort() {
  // Without a sort item the type stays kNone, neither sort runs, and the positions keep the order
  // in which they were added.
  if (type_ == SortKeyType::kText) HeapSortByText(&positions_, text_keys_);
  if (type_ == SortKeyType::kNumber) HeapSortByNumber(&positions_, number_keys_);
}

bool IndexFitsList(const std::vector<uint32_t>& index, uint32_t records) {
  if (index.size() != records) return false;
  std::vector<bool> seen(records, false);
  for (uint32_t position : index) {
    // With the sizes equal, no position out of range and none repeated, every record appears
    // exactly once. For three records {2, 0, 1} fits, while {0, 0, 2} fails at its second entry.
    if (position >= records || seen[position]) return false;
    seen[position] = true;
  }
  return true;
}

FileStamp ReplaceIndexFile(const std::vector<uint32_t>& positions) {
  const std::string path = UserFilePath(kIndexFile);
  FileStamp missing = {};
  missing.settled = 1;
  if (plat::ReplaceFileContents(path, positions.data(), positions.size() * sizeof(uint32_t)) != 0) {
    // Readers fall back to file order rather than use an index of another list.
    std::remove(path.c_str());
    return missing;
  }
  // Readers' views of the list see every later write.
  return StampOwnWriteOfPath(path);
}

bool BuildIndexOfList(int list_fd, std::vector<uint32_t>* positions) {
  bool has_item = false;
  SortItem item;
  if (ReadSortItem(&has_item, &item) != 0) return false;
  ListSortIndex index(has_item ? &item : nullptr);
  if (!ForEachRecordInFile(list_fd, [&](uint32_t position, const DeviceRecord& record) {
        index.Add(record, position);
        return true;
      })) {
    // The caller's positions are assigned only after a complete pass, so a failed read leaves them
    // as they were.
    return false;
  }
  index.Sort();
  *positions = index.positions();
  return true;
}
