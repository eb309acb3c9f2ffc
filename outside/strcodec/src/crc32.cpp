/*
 * Builds a 256-entry table at compile time and uses it to fold each byte into the running state,
 * so data added in pieces gives the same value as in one call.
 */
#include "crc32.h"

#include <array>

namespace strcodec {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

void Crc32::Add(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) state_ = kTable[(state_ ^ bytes[i]) & 0xFF] ^ (state_ >> 8);
}

}  // namespace strcodec
