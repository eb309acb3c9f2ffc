// Large arrays straight from the system: an anonymous private mapping placed on a huge-page
// boundary and marked for huge pages (a system without them gives ordinary pages).
#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace plat {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t Rounded(size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLarge(size_t size) {
  if (size == 0) return nullptr;
  size_t length = Rounded(size);
  // Room to move the start onto a huge-page boundary; the rest is given back at once.
  size_t mapped = length + kHugePage;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(region);
  uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(region, aligned - start);
  uintptr_t end = start + mapped;
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  void* data = reinterpret_cast<void*>(aligned);
  madvise(data, length, MADV_HUGEPAGE);
  return data;
}

void FreeLarge(void* data, size_t size) {
  if (data != nullptr && size != 0) munmap(data, Rounded(size));
}

}  // namespace plat
