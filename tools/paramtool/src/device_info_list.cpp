/*
 * Keeps the identity items in parallel arrays in which one index means the same item everywhere.
 * Allocate sizes them together, callers fill them through the accessors, FillValuesFromAnswers
 * turns raw answers into values, and valueSet lends the result out as pointers. A new Allocate can
 * move the arrays, so valueSet has to be called again after it.
 */
#include "device_info_list.h"

#include <algorithm>
#include <cstring>

#include "common/snmp_answer.h"

namespace paramtool {

bool DeviceInfoList::Allocate(int32_t count, int32_t value_length) {
  if (count < 0 || count > kMaxDeviceInfoItems || value_length < 0 ||
      value_length > kMaxDeviceInfoValueLength) {
    return false;
  }
  count_ = count;
  valueLength_ = value_length;
  const size_t n = static_cast<size_t>(count);
  itemIds_.assign(n, 0);
  lengths_.assign(n, 0);
  kinds_.assign(n, 0);
  statuses_.assign(n, kStatusNotRead);
  // One extra byte per value holds the closing zero: 3 items of length 16 take 51 bytes, and item
  // 2 starts at 34.
  values_.assign(n * static_cast<size_t>(value_length + 1), 0);
  OidMessEntry empty;
  std::memset(&empty, 0, sizeof(empty));
  empty.type = SNMP_TYPE_NULL;
  answers_.assign(n, empty);
  return true;
}

const SnmpValueSet* DeviceInfoList::valueSet() {
  valuePointers_.resize(static_cast<size_t>(count_));
  for (int32_t i = 0; i < count_; ++i) valuePointers_[static_cast<size_t>(i)] = value(i);
  set_.count = count_;
  set_.bufferSize = valueLength_;
  set_.lengths = lengths_.data();
  set_.errors = statuses_.data();
  set_.kinds = kinds_.data();
  set_.itemIds = itemIds_.data();
  set_.values = valuePointers_.data();
  return &set_;
}

void DeviceInfoList::FillValuesFromAnswers() {
  for (int32_t i = 0; i < count_; ++i) {
    char* buffer = value(i);
    // Clears the extra byte too, so a value that fills its whole length still ends in a zero.
    std::memset(buffer, 0, static_cast<size_t>(valueLength_) + 1);
    const size_t at = static_cast<size_t>(i);
    if (statuses_[at] != kStatusAnswered) {
      lengths_[at] = 0;
      continue;
    }
    const size_t length = common::AnswerValueLength(answers_[at], static_cast<size_t>(valueLength_));
    std::memcpy(buffer, answers_[at].value, length);
    lengths_[at] = static_cast<int32_t>(length);
  }
}

}  // namespace paramtool
