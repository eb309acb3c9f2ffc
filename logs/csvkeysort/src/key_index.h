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

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  size_t Slot(std::string_view main_key) const;

  const RecordStore& records_;
  const KeyColumns& keys_;
  std::vector<std::string_view> main_keys_;  // per record; empty view when not taken
  std::vector<uint32_t> next_;               // the next record of the same main key
  std::vector<uint32_t> heads_;              // open addressing: the first record of a key
  size_t mask_ = 0;
};

}  // namespace keysort
