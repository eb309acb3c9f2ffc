// Large arrays from the system: zero-filled, on a huge-page boundary, usable by std::vector.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/large_memory.h"

namespace {

TEST(LargeMemoryTest, LargeArraysAreZeroFilledAndAlignedAndSmallOnesAreOrdinary) {
  const size_t size = plat::kLargeMemoryThreshold * 3 + 12345;
  auto* data = static_cast<unsigned char*>(plat::AllocateLarge(size));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % plat::kLargeMemoryThreshold, 0u);
  bool zero = true;
  for (size_t i = 0; i < size; i += 4096) zero = zero && data[i] == 0;
  EXPECT_TRUE(zero && data[size - 1] == 0);
  data[size - 1] = 7;  // the whole size is writable
  plat::FreeLarge(data, size);

  std::vector<uint32_t, plat::LargeAllocator<uint32_t>> values;
  for (uint32_t i = 0; i < 3'000'000; ++i) values.push_back(i);  // grows across the threshold
  EXPECT_EQ(values[2'999'999], 2'999'999u);
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values.back(), 9u);
}

}  // namespace
