// PollSet: the items one device poll reads and their answers, laid out so that its first
// part is the SnmpValueSet that rosterlib's Update_RecordEx takes. Position p always holds
// the item of row p of rosterlib's poll item table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rosterlib/snmp_value_set.h"
#include "snmpbroker/snmpbroker.h"

namespace pollstat {

struct CatalogExports;

inline constexpr uint8_t kNotInList = 0xFF;       // item kind of a position not asked for
inline constexpr uint8_t kNoAnswer = 0xFF;        // status of an unanswered position
inline constexpr uint8_t kV3Exception = 2;        // status of an SNMPv3 exception value
inline constexpr int32_t kMaxOidTextSize = 64;    // catalog OID text with its terminator

class PollSet {
 public:
  PollSet() = default;
  PollSet(const PollSet& other) { *this = other; }
  PollSet& operator=(const PollSet& other);

  // Room for count items with value buffers of value_size + 1 bytes each.
  void Allocate(int32_t count, int32_t value_size);
  int32_t count() const { return count_; }
  int32_t value_size() const { return value_size_; }

  // Empty values, length 0, request type NULL, status 0 for every item.
  void ResetAnswers();
  // The view that Update_RecordEx reads (pointers into this set).
  SnmpValueSet* ValueSet();

  bool InList(int i) const { return kinds[i] != kNotInList; }
  // Copies the answer of entry i (status 0) into the item's value buffer and length.
  void TakeAnswer(int i);
  // Clears the value of item i (not answered, or an error answer).
  void ClearValue(int i);

  std::vector<int32_t> lengths;
  std::vector<uint8_t> statuses;
  std::vector<uint8_t> kinds;
  std::vector<int32_t> ids;
  std::vector<OidMessEntry> entries;      // the request of each item and its answer
  std::vector<int32_t> instance_counts;   // index levels of the item's catalog entry

 private:
  void PointValues();

  int32_t count_ = 0;
  int32_t value_size_ = 0;
  std::vector<char> value_storage_;
  std::vector<char*> values_;
  SnmpValueSet view_{};
};

// Fills the OID text of every listed item from the catalog and takes its index levels as
// the instance count. false when a lookup fails or an OID text is longer than 63 characters.
bool ResolvePollItems(const CatalogExports& catalog, PollSet* set);

// Builds the set of a request list: item count and value size, kinds and ids from the
// catalog (rosterlib's table), then the OID texts. false on any failure.
bool BuildPollSet(const CatalogExports& catalog, int request_list, PollSet* set);

// INTEGER and Counter32 answers become their signed decimal text (number = its length);
// any other answer is terminated at its length when that is below 256.
void NormaliseValue(OidMessEntry* entry);

}  // namespace pollstat
