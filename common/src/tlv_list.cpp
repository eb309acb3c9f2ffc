/*
 * Splits a block of type, length and value entries into a fixed table once, in the constructor,
 * and then answers lookups from that copy. Parsing ends at type 0xFF, at an empty entry of type 0,
 * at the end of the data or when the table is full. Null data gives an empty list.
 */
#include "common/tlv_list.h"

#include <algorithm>
#include <cstring>

TlvList::TlvList(const uint8_t* data, size_t length) {
  if (data == nullptr) return;
  size_t pos = 0;
  while (count_ < kMaxEntries && pos < length) {
    uint8_t type = data[pos];
    if (type == 0xFF) break;
    // A length byte or value bytes beyond the data read as zero: a truncated entry never
    // makes the parser read past the caller's buffer.
    uint8_t entry_length = pos + 1 < length ? data[pos + 1] : 0;
    Entry& entry = entries_[count_];
    entry.type = type;
    entry.length = entry_length;
    std::memset(entry.value, 0, sizeof entry.value);
    size_t available = pos + 2 < length ? length - (pos + 2) : 0;
    size_t copy = std::min<size_t>({entry_length, kMaxValue, available});
    if (copy > 0) std::memcpy(entry.value, data + pos + 2, copy);
    if (type == 0 && entry_length == 0 && entry.value[0] == 0) break;
    ++count_;
    // Steps by the stated length, not the copied one, so the next entry is found even after a
    // value that was cut.
    pos += static_cast<size_t>(entry_length) + 2;
  }
}

bool TlvList::Find(uint8_t type, int* length, uint8_t* buffer) const {
  if (length == nullptr) return false;
  for (int i = 0; i < count_; ++i) {
    const Entry& entry = entries_[i];
    if (entry.type != type) continue;
    // A value too long for the table returns false with its stated length; an absent type returns
    // false with 0.
    if (entry.length > kMaxValue) {
      *length = entry.length;
      return false;
    }
    if (buffer != nullptr) {
      if (*length > 0) std::memset(buffer, 0, static_cast<size_t>(*length));
      std::memcpy(buffer, entry.value, entry.length);
    }
    *length = entry.length;
    return true;
  }
  *length = 0;
  return false;
}
