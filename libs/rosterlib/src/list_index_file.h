// The sort index of the committed list, "index.dat": one 32-bit record position of
// "list.dat" per record, in display order. The commit builds it; readers check it against
// the list before they trust it, since a process killed between the replacement of
// "list.dat" and that of "index.dat" (or a program that wrote either) leaves an index of
// another list.
#pragma once

#include <cstdint>
#include <vector>

#include "common/device_record.h"
#include "file_stamp.h"
#include "sort_keys.h"

// The positions of the records in display order, with their sort keys, built record by
// record.
class ListSortIndex {
 public:
  // The sort item as the settings give it; without one the index keeps file order.
  explicit ListSortIndex(const SortItem* item);
  void Reserve(uint32_t records);
  void Add(const DeviceRecord& record, uint32_t position);
  void Sort();
  const std::vector<uint32_t>& positions() const { return positions_; }

 private:
  SortKeyType type_ = SortKeyType::kNone;
  SortItem item_;
  std::vector<uint32_t> positions_;
  std::vector<char> text_keys_;
  std::vector<NumberKey> number_keys_;
};

// True when the index fits a list of that many records: one entry per record, each
// position inside the list and none twice.
bool IndexFitsList(const std::vector<uint32_t>& index, uint32_t records);

// Replaces "index.dat" in one step, so that a process killed meanwhile leaves the old
// index or the new one. The stamp of the index as it is afterwards (a missing index when
// the old one could not be replaced and was removed).
FileStamp ReplaceIndexFile(const std::vector<uint32_t>& positions);

// The index of the "list.dat" open as list_fd, sorted by the stored sort column. false
// when the list or the settings cannot be read.
bool BuildIndexOfList(int list_fd, std::vector<uint32_t>* positions);
