/*
 * Holds the requests and answers of one device poll as parallel arrays indexed by item position,
 * with all values in one shared character block. BuildPollSet asks the catalog for the sizes,
 * allocates, lets the catalog fill kinds and ids, then resolves the OID texts. ResetAnswers clears
 * the answer side, NormaliseValue rewrites numeric answers as text inside the entry, TakeAnswer
 * copies an entry's bytes into the item's buffer, and ValueSet exposes the arrays as one view.
 */
#include "poll_set.h"

#include <cstdio>
#include <cstring>

#include "common/snmp_answer.h"
#include "poll_libraries.h"

namespace pollstat {

PollSet& PollSet::operator=(const PollSet& other) {
  if (this == &other) return *this;
  lengths = other.lengths;
  statuses = other.statuses;
  kinds = other.kinds;
  ids = other.ids;
  entries = other.entries;
  instance_counts = other.instance_counts;
  count_ = other.count_;
  value_size_ = other.value_size_;
  value_storage_ = other.value_storage_;
  // values_ is not copied, because its pointers would lead into the other set's storage; it is
  // rebuilt over this set's own block.
  PointValues();
  return *this;
}

void PollSet::Allocate(int32_t count, int32_t value_size) {
  count_ = count < 0 ? 0 : count;
  value_size_ = value_size < 0 ? 0 : value_size;
  size_t n = static_cast<size_t>(count_);
  lengths.assign(n, 0);
  statuses.assign(n, 0);
  kinds.assign(n, kNotInList);
  ids.assign(n, -1);
  entries.assign(n, OidMessEntry{});
  instance_counts.assign(n, 0);
  // Example: count 3 and value_size 10 give 33 bytes, and item 2 starts at byte 22.
  value_storage_.assign(n * (static_cast<size_t>(value_size_) + 1), '\0');
  PointValues();
}

void PollSet::PointValues() {
  values_.resize(static_cast<size_t>(count_));
  for (int32_t i = 0; i < count_; ++i)
    values_[i] = value_storage_.data() + static_cast<size_t>(i) * (value_size_ + 1);
}

void PollSet::ResetAnswers() {
  // OID texts, kinds, ids and instance counts stay, so the same requests can be sent again.
  for (int32_t i = 0; i < count_; ++i) {
    ClearValue(i);
    statuses[i] = 0;
    OidMessEntry& e = entries[i];
    std::memset(e.value, 0, sizeof(e.value));
    e.number = 0;
    e.type = SNMP_TYPE_NULL;
  }
}

SnmpValueSet* PollSet::ValueSet() {
  // Refilled on each call, since Allocate and assignment can move the arrays; a view taken before
  // either of them is stale.
  view_.count = count_;
  view_.bufferSize = value_size_;
  view_.lengths = lengths.data();
  view_.errors = statuses.data();
  view_.kinds = kinds.data();
  view_.itemIds = ids.data();
  view_.values = values_.data();
  return &view_;
}

void PollSet::TakeAnswer(int i) {
  // The item's buffer holds value_size bytes and the terminator.
  const OidMessEntry& e = entries[i];
  // The length must not exceed value_size_, the last index of the buffer, where the terminator of
  // a full value goes.
  const size_t length = common::AnswerValueLength(e, static_cast<size_t>(value_size_));
  std::memcpy(values_[i], e.value, length);
  values_[i][length] = '\0';
  lengths[i] = static_cast<int32_t>(length);
}

void PollSet::ClearValue(int i) {
  lengths[i] = 0;
  values_[i][0] = '\0';
}

bool ResolvePollItems(const CatalogExports& catalog, PollSet* set) {
  for (int i = 0; i < set->count(); ++i) {
    if (!set->InList(i)) continue;
    // Kind 0 is looked up among the device OIDs, any other listed kind among the NIC OIDs.
    bool device_item = set->kinds[i] == 0;
    int32_t size = 0;
    int32_t result = device_item ? catalog.Get_DevOidDataSize(set->ids[i], &size)
                                 : catalog.Get_NicOidDataSize(set->ids[i], &size);
    if (result != 0 || size <= 0 || size > kMaxOidTextSize) return false;
    int32_t value_kind = 0, index_levels = 0, third = 0;
    OidMessEntry& e = set->entries[i];
    std::memset(e.oid, 0, sizeof(e.oid));
    result = device_item
                 ? catalog.Get_DevOidData(set->ids[i], size, e.oid, &value_kind, &index_levels, &third)
                 : catalog.Get_NicOidData(set->ids[i], size, e.oid, &value_kind, &index_levels, &third);
    if (result != 0) return false;
    e.type = SNMP_TYPE_NULL;
    set->instance_counts[i] = index_levels;
  }
  return true;
}

bool BuildPollSet(const CatalogExports& catalog, int request_list, PollSet* set) {
  SnmpValueSet info{};
  if (catalog.Get_OidListInfo(&info, request_list) != 0) return false;
  if (info.count <= 0 || info.bufferSize <= 0) return false;
  set->Allocate(info.count, info.bufferSize);
  // Get_OidList is given no capacity, so the arrays must already have the size that
  // Get_OidListInfo reported.
  if (catalog.Get_OidList(set->kinds.data(), set->ids.data(), request_list) != 0) return false;
  return ResolvePollItems(catalog, set);
}

void NormaliseValue(OidMessEntry* entry) {
  // number holds the value before the call and the text length after it: -5 becomes "-5" with
  // number 2. The type stays, so a second call on the same answer would turn the text into "2".
  if (entry->type == SNMP_TYPE_INTEGER || entry->type == SNMP_TYPE_COUNTER32) {
    char text[16];
    int length = std::snprintf(text, sizeof(text), "%d", entry->number);
    std::memset(entry->value, 0, sizeof(entry->value));
    std::memcpy(entry->value, text, static_cast<size_t>(length));
    entry->number = length;
    return;
  }
  if (entry->number >= 0 && entry->number < static_cast<int32_t>(sizeof(entry->value)))
    entry->value[entry->number] = '\0';
}

}  // namespace pollstat
