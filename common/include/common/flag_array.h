// A view of n single-bit flags over 32-bit words that live in the caller's structure:
// flag i is bit (i mod 32) of word (i / 32), bit 0 the lowest.
#pragma once

#include <cstdint>
#include <vector>

class FlagArray {
 public:
  // One proxy per flag, so that flags read and assign like bools: flags[3] = true.
  class Flag {
   public:
    Flag() = default;
    Flag(FlagArray* owner, int index) : owner_(owner), index_(index) {}
    operator bool() const { return owner_->Get(index_); }
    Flag& operator=(bool value) {
      owner_->Set(index_, value);
      return *this;
    }
    int index() const { return index_; }

   private:
    FlagArray* owner_ = nullptr;
    int index_ = 0;
  };

  FlagArray(uint32_t* words, int count);
  virtual ~FlagArray();
  FlagArray(const FlagArray&) = delete;
  FlagArray& operator=(const FlagArray&) = delete;

  bool Get(int index) const;
  void Set(int index, bool value);
  Flag& operator[](int index) { return proxies_[index]; }
  int Count() const { return count_; }

  static uint32_t BitMask(int index) { return 1u << (index % 32); }
  static int WordIndex(int index) { return index / 32; }

 private:
  int count_;
  uint32_t* words_;
  std::vector<Flag> proxies_;
};
