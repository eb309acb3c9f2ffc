// The 16-byte table of Make_ZWQR, the text scrambler the settings store and the parameter
// tool share: byte i of a text is XOR-ed with kZwqrTable[i % 16], so scrambling twice gives
// the text back. Both sides must use these very bytes.
#pragma once
#include <cstdint>

namespace prefstore {

inline constexpr uint8_t kZwqrTable[16] = {0x5A, 0x17, 0xC3, 0x8E, 0x21, 0x6B, 0xF4, 0x39,
                                           0x92, 0x0D, 0x7E, 0xB5, 0x48, 0xE6, 0x13, 0xAF};

}  // namespace prefstore
