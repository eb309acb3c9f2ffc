#include "key_index.h"

#include <functional>
#include <stdexcept>

namespace keysort {

KeyIndex::KeyIndex(const RecordStore& records, const KeyColumns& keys)
    : records_(records), keys_(keys) {
  // Positions are 32-bit; a log of more records than that cannot be held in memory anyway.
  if (records.size() >= kNone) throw std::length_error("too many records");
  size_t capacity = 16;
  while (capacity < records.size() * 2) capacity *= 2;
  mask_ = capacity - 1;
  heads_.assign(capacity, kNone);
  next_.assign(records.size(), kNone);
  main_keys_.assign(records.size(), std::string_view());
  if (keys.empty()) return;
  std::vector<bool> taken(records.size(), false);
  for (size_t i = 0; i < records.size(); ++i) {
    std::optional<std::string_view> key = GetField(records[i], keys[0]);
    if (!key) continue;
    main_keys_[i] = *key;
    taken[i] = true;
  }
  // Walking backwards and putting each record in front keeps every group in file order.
  for (size_t i = records.size(); i-- > 0;) {
    if (!taken[i]) continue;
    size_t slot = Slot(main_keys_[i]);
    next_[i] = heads_[slot];
    heads_[slot] = static_cast<uint32_t>(i);
  }
}

size_t KeyIndex::Slot(std::string_view main_key) const {
  size_t slot = std::hash<std::string_view>()(main_key) & mask_;
  while (heads_[slot] != kNone && main_keys_[heads_[slot]] != main_key) slot = (slot + 1) & mask_;
  return slot;
}

std::optional<size_t> KeyIndex::FindMatch(std::string_view probe) const {
  if (keys_.empty()) return std::nullopt;
  std::optional<std::string_view> key = GetField(probe, keys_[0]);
  if (!key) return std::nullopt;
  for (uint32_t i = heads_[Slot(*key)]; i != kNone; i = next_[i]) {
    if (FurtherKeysMatch(records_[i], probe, keys_)) return i;
  }
  return std::nullopt;
}

}  // namespace keysort
