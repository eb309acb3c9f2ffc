// KeyIndex: finds, for a record of one log, the first record of another log whose keys match
// it, in file order, as a search of that log from its start would find it, without
// reading the log again for every record.
//
// The records are grouped by their main key field in a hash table; each group lists its
// records in file order, and a search walks the group until the further keys match too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "log_record.h"
#include "record_store.h"

namespace keysort {

class KeyIndex {
 public:
  // records must outlive the index. Records whose main key field cannot be taken are left
  // out: they match nothing.
  KeyIndex(const RecordStore& records, const KeyColumns& keys);

  // The position of the first record that matches probe (KeysMatch), or none.
  std::optional<size_t> FindMatch(std::string_view probe) const;
  // Starts loading the table slot a later FindMatch of probe will read: searches in a row
  // wait for memory, not for each other, when each announces one a few records ahead.
  void Prefetch(std::string_view probe) const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // A slot of the table: the first record of a main key and the upper half of the key's
  // hash, so that most slots of other keys are passed without reading their key.
  struct Slot {
    uint32_t head = kNone;
    uint32_t tag = 0;
  };
  Slot* FindSlot(std::string_view main_key, uint64_t hash);
  const Slot& FindSlot(std::string_view main_key, uint64_t hash) const;

  const RecordStore& records_;
  const KeyColumns& keys_;
  std::vector<std::string_view> main_keys_;  // per record; empty view when not taken
  std::vector<uint32_t> next_;               // the next record of the same main key
  std::vector<Slot> slots_;                  // open addressing, at most half full
  size_t mask_ = 0;
};

}  // namespace keysort
