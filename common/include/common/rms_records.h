// The framing of the address books' RMS files, shared by the console (which appends its
// get-next record after an export and looks for it before an import) and the add-on
// addrbookedit (which writes the entries and skips records it does not know): each record
// is an 8-byte head, a 32-bit little-endian length L and L bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rms {

inline constexpr size_t kHeadSize = 8;
inline constexpr size_t kLengthSize = 4;
// The head of the console's get-next record.
inline constexpr uint8_t kGetNextMarker[kHeadSize] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xFF};

inline uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void WriteLittleEndian32(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace rms
