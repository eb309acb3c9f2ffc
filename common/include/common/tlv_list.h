// The capability list of a device record: entries of 1 byte type, 1 byte length and
// `length` value bytes, ended by type 0xFF, by an all-zero entry, by the end of the data,
// or after 85 entries. Only the first 4 value bytes of an entry are kept.
#pragma once

#include <cstddef>
#include <cstdint>

class TlvList {
 public:
  static constexpr int kMaxEntries = 85;
  static constexpr int kMaxValue = 4;

  struct Entry {
    uint8_t type;
    uint8_t length;     // as read; may exceed kMaxValue
    uint8_t value[5];   // zero-filled; at most the first 4 hold data
  };

  TlvList(const uint8_t* data, size_t length);
  ~TlvList() = default;

  // The first entry of the type. Its length above 4: *length = it, false. Otherwise the
  // buffer (when given; at least 4 bytes and *length bytes) is cleared for *length bytes
  // and gets the value, *length = the entry's length, true. No such entry: *length = 0,
  // false. A null length gives false.
  bool Find(uint8_t type, int* length, uint8_t* buffer) const;

  int Count() const { return count_; }
  const Entry& At(int index) const { return entries_[index]; }

 private:
  Entry entries_[kMaxEntries] = {};
  int count_ = 0;
};
