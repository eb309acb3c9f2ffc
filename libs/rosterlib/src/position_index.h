// Which record positions hold a value: the building block of the list indexes. Several
// records may hold one value (a MAC shared by removed and new records, the empty address),
// so a value maps to all of them; Positions() gives them in file order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PositionIndex {
 public:
  void Clear() { map_.clear(); }
  void Reserve(size_t records) { map_.reserve(records); }
  void Add(uint64_t value, uint32_t position) { map_.emplace(value, position); }
  void Remove(uint64_t value, uint32_t position) {
    auto range = map_.equal_range(value);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == position) {
        map_.erase(it);
        return;
      }
    }
  }
  std::vector<uint32_t> Positions(uint64_t value) const {
    std::vector<uint32_t> out;
    auto range = map_.equal_range(value);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::unordered_multimap<uint64_t, uint32_t> map_;
};

// A 64-bit hash of a fixed-length text (FNV-1a), for texts used as index values.
inline uint64_t TextHash(const char* text, size_t length) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(text[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}
