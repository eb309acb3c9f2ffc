// Read access to the positions of a caller's value set, tolerant of short or partly null
// sets: a position the set does not carry counts as not requested and not answered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/device_record.h"
#include "rosterlib/snmp_value_set.h"

class PollView {
 public:
  explicit PollView(SnmpValueSet* set) : set_(set) {}

  bool Has(int p) const { return set_ != nullptr && p >= 0 && p < set_->count; }
  bool Requested(int p) const {
    return Has(p) && set_->kinds != nullptr && set_->kinds[p] != POLL_NOT_REQUESTED;
  }
  uint8_t Error(int p) const {
    return (Has(p) && set_->errors != nullptr) ? set_->errors[p] : POLL_NO_ANSWER;
  }
  int32_t Length(int p) const;
  // The value bytes (empty when the position has none).
  std::string_view Value(int p) const;
  // Requested, answered without error, non-empty.
  bool Usable(int p) const { return Requested(p) && Error(p) == 0 && Length(p) > 0; }
  // No error and a non-empty value, whether requested or not.
  bool Answered(int p) const { return Error(p) == 0 && Length(p) > 0; }
  // The value as a terminated text.
  std::string Text(int p) const { return std::string(Value(p)); }

  // The positions as the shared setting-byte rules read them.
  void FillAnswers(PollAnswer* answers) const;

  SnmpValueSet* set() const { return set_; }

 private:
  SnmpValueSet* set_;
};
