// The device-information request list: the few identity items (model, network card) whose
// answered values tell the catalog which model the device is, laid out as the catalog's
// SnmpValueSet, plus one OidMessEntry answer per item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rosterlib/snmp_value_set.h"
#include "snmpbroker/snmpbroker.h"

namespace paramtool {

// Request lists hold at most 144 items, and a value never exceeds the 256 bytes of an
// answer; anything above comes from a damaged file or library and is refused before it
// sizes an allocation.
inline constexpr int32_t kMaxDeviceInfoItems = 256;
inline constexpr int32_t kMaxDeviceInfoValueLength = 256;

inline constexpr uint8_t kStatusAnswered = 0;
inline constexpr uint8_t kStatusNotRead = 5;

class DeviceInfoList {
 public:
  // false when the count or value length is out of bounds.
  bool Allocate(int32_t count, int32_t value_length);

  int32_t count() const { return count_; }
  int32_t valueLength() const { return valueLength_; }

  std::vector<int32_t>& itemIds() { return itemIds_; }
  std::vector<int32_t>& lengths() { return lengths_; }
  std::vector<uint8_t>& kinds() { return kinds_; }
  std::vector<uint8_t>& statuses() { return statuses_; }
  std::vector<OidMessEntry>& answers() { return answers_; }
  char* value(int32_t i) { return &values_[static_cast<size_t>(i) * (valueLength_ + 1)]; }

  // The list as the catalog's page lookups read it (pointers into this object).
  const SnmpValueSet* valueSet();

  // Copies each answered item's value bytes into its value buffer, the length being the
  // answer's number field (bounded by the buffer); other items get an empty value.
  void FillValuesFromAnswers();

 private:
  int32_t count_ = 0;
  int32_t valueLength_ = 0;
  std::vector<int32_t> itemIds_;
  std::vector<int32_t> lengths_;
  std::vector<uint8_t> kinds_;
  std::vector<uint8_t> statuses_;
  std::vector<char> values_;
  std::vector<char*> valuePointers_;
  std::vector<OidMessEntry> answers_;
  SnmpValueSet set_ = {};
};

}  // namespace paramtool
