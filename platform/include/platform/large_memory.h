// Memory for large arrays that are filled once and dropped again, such as a snapshot of the
// whole device list (up to 366 MB). Such memory is fresh every time, and touching fresh
// memory costs one page fault per page; in huge pages (2 MB, where the system offers them
// for the asking) that is one fault where there would be 512.
#pragma once

#include <cstddef>
#include <new>

namespace plat {

// Arrays at least this large come from AllocateLarge.
inline constexpr size_t kLargeMemoryThreshold = size_t{2} << 20;

// Zero-filled memory of at least size bytes, asked in huge pages; null when none is left.
void* AllocateLarge(size_t size);
// Gives back memory of AllocateLarge with the size it was asked with.
void FreeLarge(void* data, size_t size);

// An allocator for std::vector and its kind: large arrays in huge pages, small ones as usual.
template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(size_t n) {
    size_t size = n * sizeof(T);
    if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (size < kLargeMemoryThreshold) return static_cast<T*>(::operator new(size));
    void* data = AllocateLarge(size);
    if (data == nullptr) throw std::bad_alloc();
    return static_cast<T*>(data);
  }
  void deallocate(T* data, size_t n) {
    size_t size = n * sizeof(T);
    if (size < kLargeMemoryThreshold) {
      ::operator delete(data);
    } else {
      FreeLarge(data, size);
    }
  }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const LargeAllocator<U>&) const { return false; }
};

}  // namespace plat
