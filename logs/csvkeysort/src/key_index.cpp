/*
 * Groups one log's records by main key in an open-addressing hash table and answers searches from
 * it. The constructor does all the writing; Prefetch and FindMatch only read. A slot holds the
 * first position of a group, and next_ chains the rest. The key columns are held by reference, so
 * they must outlive the index just as the records must.
 */
#include "key_index.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace keysort {

namespace {
constexpr size_t kPrefetchDistance = 16;
}  // namespace

KeyIndex::KeyIndex(const RecordStore& records, const KeyColumns& keys)
    : records_(records), keys_(keys) {
  // Positions are 32-bit; a log of more records than that cannot be held in memory anyway.
  if (records.size() >= kNone) throw std::length_error("too many records");
  // A power of two lets mask_ replace a division, and the spare half guarantees an empty slot to
  // end every probe. 20 records get 64 slots.
  size_t capacity = 16;
  while (capacity < records.size() * 2) capacity *= 2;
  mask_ = capacity - 1;
  slots_.assign(capacity, Slot());
  next_.assign(records.size(), kNone);
  main_keys_.assign(records.size(), std::string_view());
  if (keys.empty()) return;
  // Tells a field that could not be taken from one that is empty, since both leave an empty view.
  std::vector<bool> taken(records.size(), false);
  for (size_t i = 0; i < records.size(); ++i) {
    std::optional<std::string_view> key = GetField(records[i], keys[0]);
    if (!key) continue;
    main_keys_[i] = *key;
    taken[i] = true;
  }
  std::vector<uint64_t> hashes(records.size());
  for (size_t i = 0; i < records.size(); ++i) hashes[i] = std::hash<std::string_view>()(main_keys_[i]);
  // Walking backwards and putting each record in front keeps every group in file order.
  for (size_t i = records.size(); i-- > 0;) {
    if (i >= kPrefetchDistance) __builtin_prefetch(&slots_[hashes[i - kPrefetchDistance] & mask_]);
    if (!taken[i]) continue;
    const uint64_t hash = hashes[i];
    Slot* slot = FindSlot(main_keys_[i], hash);
    // With records 2 and 5 sharing a key, 5 enters first, then 2 becomes head and points to 5.
    next_[i] = slot->head;
    slot->head = static_cast<uint32_t>(i);
    slot->tag = static_cast<uint32_t>(hash >> 32);
  }
}

const KeyIndex::Slot& KeyIndex::FindSlot(std::string_view main_key, uint64_t hash) const {
  const uint32_t tag = static_cast<uint32_t>(hash >> 32);
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    // An empty slot means the key is absent: the constructor fills it, while a search reads kNone
    // and finds no match.
    if (slot.head == kNone) return slot;
    if (slot.tag == tag && main_keys_[slot.head] == main_key) return slot;
  }
}

KeyIndex::Slot* KeyIndex::FindSlot(std::string_view main_key, uint64_t hash) {
  return const_cast<Slot*>(&std::as_const(*this).FindSlot(main_key, hash));
}

void KeyIndex::Prefetch(std::string_view probe) const {
  if (keys_.empty()) return;
  if (std::optional<std::string_view> key = GetField(probe, keys_[0])) {
    __builtin_prefetch(&slots_[std::hash<std::string_view>()(*key) & mask_]);
  }
}

std::optional<size_t> KeyIndex::FindMatch(std::string_view probe) const {
  if (keys_.empty()) return std::nullopt;
  std::optional<std::string_view> key = GetField(probe, keys_[0]);
  if (!key) return std::nullopt;
  const uint64_t hash = std::hash<std::string_view>()(*key);
  for (uint32_t i = FindSlot(*key, hash).head; i != kNone; i = next_[i]) {
    // The slot already proved the main key equal, so only the further keys are compared.
    if (FurtherKeysMatch(records_[i], probe, keys_)) return i;
  }
  return std::nullopt;
}

}  // namespace keysort
