/*
 * Turns records into sort keys and heap-sorts an index of record positions by them. SortKeyTypeOf
 * tells the caller which extractor and which sort belong to an item; one key is then extracted per
 * record, and the sort moves index entries only. Keys stay where they are and are looked up by
 * position, so key number p must belong to record p throughout. Ties are settled by the exact
 * comparisons in SiftDown, so changing those changes the resulting order.
 */
#include "sort_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The field need not end in a NUL; out needs room for limit + 1 bytes.
void CopyKeyText(const char* field, size_t field_size, size_t limit, char* out) {
  size_t n = strnlen(field, field_size < limit ? field_size : limit);
  std::memcpy(out, field, n);
  out[n] = '\0';
}

// Text keys compare as unsigned bytes, case-sensitive, over at most 255 bytes; a prefix is
// smaller; two keys equal over all 255 bytes count as greater.
bool TextGreater(const char* a, const char* b) {
  // Two unanswered devices sorted by status both have 255 bytes of 0xFF and reach the final
  // return, so each counts as greater than the other. That is no strict ordering, so this
  // comparison must not be given to std::sort; the heap sort ends regardless, as its loops are
  // bounded by positions.
  for (int i = 0; i < kSortTextSize - 1; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x > y;
    if (x == 0) return false;
  }
  return true;
}

bool NumberGreater(const NumberKey& a, const NumberKey& b) {
  if (a.high != b.high) return a.high > b.high;
  return a.low > b.low;
}

// Restores the heap below i, where m is the last position still in the heap, inclusive. The moved
// entry is held aside and written once at its final place. On equal children the left one is
// taken, and an entry equal to its larger child stays put.
template <class Greater>
void SiftDown(std::vector<uint32_t>& index, size_t i, size_t m, Greater greater) {
  uint32_t moved = index[i];
  while (2 * i + 1 <= m) {
    size_t child = 2 * i + 1;
    if (child + 1 <= m && greater(index[child + 1], index[child])) ++child;
    if (!greater(index[child], moved)) break;
    index[i] = index[child];
    i = child;
  }
  index[i] = moved;
}

template <class Greater>
void HeapSort(std::vector<uint32_t>& index, Greater greater) {
  size_t n = index.size();
  // Also keeps n - 1 from wrapping on an empty index.
  if (n < 2) return;
  // With n = 5 this visits 2, 1 and 0; position 2 has no child within 4 and stays as it is.
  // Afterwards the largest entry is at 0 and is swapped to the end, round by round.
  for (size_t i = (n - 1) / 2 + 1; i-- > 0;) SiftDown(index, i, n - 1, greater);
  for (size_t last = n - 1; last >= 1; --last) {
    std::swap(index[0], index[last]);
    if (last > 1) SiftDown(index, 0, last - 1, greater);
  }
}

}  // namespace

// Must agree with the extractors: an item listed here as text needs a case in ExtractTextKey, or
// all its keys come out empty.
SortKeyType SortKeyTypeOf(const SortItem& item) {
  switch (item.kind) {
    case 0:
      switch (item.id) {
        case 16: case 5000: case 5001: case 5004: case 5007: case 5008: return SortKeyType::kText;
        case 5019: return SortKeyType::kNumber;
        default: return SortKeyType::kNone;
      }
    case 1:
      if (item.id == 3) return SortKeyType::kText;
      if (item.id == 12) return SortKeyType::kNumber;
      return SortKeyType::kNone;
    case 3:
      return (item.id >= 1 && item.id <= 4) ? SortKeyType::kText : SortKeyType::kNone;
    default:
      return SortKeyType::kNone;
  }
}

void ExtractTextKey(const DeviceRecord& r, const SortItem& item, char* out) {
  out[0] = '\0';
  constexpr size_t kMax = kSortTextSize - 1;
  if (item.kind == 0) {
    switch (item.id) {
      case 16: CopyKeyText(r.itemText16, sizeof r.itemText16, kMax, out); return;
      case 5000: CopyKeyText(r.nodeName, sizeof r.nodeName, kMax, out); return;
      case 5001: CopyKeyText(r.modelName, sizeof r.modelName, kMax, out); return;
      case 5004: CopyKeyText(r.itemText5004, sizeof r.itemText5004, kMax, out); return;
      case 5007:
        if (r.answered) {
          CopyKeyText(r.statusText, sizeof r.statusText, kMax, out);
        } else {
          // Devices that did not answer sort after all others.
          std::memset(out, 0xFF, kMax);
          out[kMax] = '\0';
        }
        return;
      case 5008: CopyKeyText(r.serialNumber, sizeof r.serialNumber, 15, out); return;
    }
  } else if (item.kind == 1 && item.id == 3) {
    CopyKeyText(r.firmwareVersion, sizeof r.firmwareVersion, kMax, out);
  } else if (item.kind == 3) {
    switch (item.id) {
      case 1: {
        // Fixed-width lowercase hex makes the byte order of the text equal the numeric order of
        // the addresses.
        const uint8_t* m = r.macAddress;
        std::snprintf(out, kSortTextSize, "%02x%02x%02x%02x%02x%02x", m[0], m[1], m[2], m[3],
                      m[4], m[5]);
        return;
      }
      case 2: CopyKeyText(r.logMark, sizeof r.logMark, 10, out); return;
      case 3: CopyKeyText(r.ipxAddress, sizeof r.ipxAddress, 21, out); return;
      case 4: CopyKeyText(r.nicText, sizeof r.nicText, kMax, out); return;
    }
  }
}

NumberKey ExtractNumberKey(const DeviceRecord& r, const SortItem& item) {
  if (item.kind == 0) return NumberKey{0, r.itemValue5019};
  // IPv4 address: valid addresses in numeric order, then unconfigured devices (factory
  // address, then link-local), then devices without a valid address.
  char ip[sizeof r.ipAddress + 1] = {};
  std::memcpy(ip, r.ipAddress, sizeof r.ipAddress);
  char ipx[sizeof r.ipxAddress + 1] = {};
  std::memcpy(ipx, r.ipxAddress, sizeof r.ipxAddress);
  bool default_address = false;
  bool link_local = false;
  CheckUnconfigured(ip, ipx, r.deviceKind, r.useLocalAddress, r.referenceAddress,
                    &default_address, &link_local);
  if (default_address) return NumberKey{1, 0xFFFFFFFFu};
  if (link_local) return NumberKey{2, 0xFFFFFFFFu};
  int dots = 0;
  for (const char* p = ip; *p != '\0'; ++p) dots += *p == '.';
  if (dots < 3) return NumberKey{3, 0xFFFFFFFFu};
  uint64_t value = 0;
  const char* part = ip;
  for (int i = 0; i < 4; ++i) {
    value = value * 256 + static_cast<uint64_t>(std::atoi(part));
    const char* dot = std::strchr(part, '.');
    if (dot == nullptr) break;
    part = dot + 1;
  }
  return NumberKey{static_cast<int32_t>(value >> 32), static_cast<uint32_t>(value)};
}

void HeapSortByText(std::vector<uint32_t>* index, const std::vector<char>& keys) {
  // Widening a before multiplying avoids a 32-bit wrap where size_t is larger: position 16777216
  // times 256 is already 2^32.
  HeapSort(*index, [&keys](uint32_t a, uint32_t b) {
    return TextGreater(&keys[size_t{a} * kSortTextSize], &keys[size_t{b} * kSortTextSize]);
  });
}

void HeapSortByNumber(std::vector<uint32_t>* index, const std::vector<NumberKey>& keys) {
  HeapSort(*index, [&keys](uint32_t a, uint32_t b) { return NumberGreater(keys[a], keys[b]); });
}
