// Sort keys of the committed list's index, one per record, and the heap sort over the
// index entries. The order of equal keys is the one this heap sort produces (not stable);
// callers and stored indexes rely on exactly this order.
#pragma once

#include <cstdint>
#include <vector>

#include "common/device_record.h"

inline constexpr int kSortTextSize = 256;   // at most 255 characters and a NUL

enum class SortKeyType { kNone, kText, kNumber };

struct SortItem {
  uint8_t kind = 0;
  int32_t id = 0;
};

// The kind of key an item sorts by; kNone keeps file order.
SortKeyType SortKeyTypeOf(const SortItem& item);

struct NumberKey {
  int32_t high;
  uint32_t low;
};

// The key of one record (out holds kSortTextSize bytes for text keys).
void ExtractTextKey(const DeviceRecord& record, const SortItem& item, char* out);
NumberKey ExtractNumberKey(const DeviceRecord& record, const SortItem& item);

// Sorts index (zero-based record positions) ascending by the keys of those positions.
void HeapSortByText(std::vector<uint32_t>* index, const std::vector<char>& text_keys);
void HeapSortByNumber(std::vector<uint32_t>* index, const std::vector<NumberKey>& number_keys);
