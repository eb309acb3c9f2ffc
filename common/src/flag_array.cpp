/*
 * Reads and writes single flags inside an array of 32-bit words, with null storage or an
 * out-of-range index reading as false and ignored on writes.
 */
#include "common/flag_array.h"

// A negative count becomes 0, which puts every index out of range.
FlagArray::FlagArray(uint32_t* words, int count) : count_(count < 0 ? 0 : count), words_(words) {
  proxies_.reserve(count_);
  for (int i = 0; i < count_; ++i) proxies_.emplace_back(this, i);
}

FlagArray::~FlagArray() = default;

bool FlagArray::Get(int index) const {
  if (words_ == nullptr || index < 0 || index >= count_) return false;
  return (words_[WordIndex(index)] & BitMask(index)) != 0;
}

void FlagArray::Set(int index, bool value) {
  if (words_ == nullptr || index < 0 || index >= count_) return;
  if (value)
    words_[WordIndex(index)] |= BitMask(index);
  else
    words_[WordIndex(index)] &= ~BitMask(index);
}
