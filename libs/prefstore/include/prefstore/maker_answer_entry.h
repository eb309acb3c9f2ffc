// MakerAnswerEntry: one entry of a device's discovery answer, handed to Get_MakerFlag.
#pragma once
#include <cstddef>
#include <cstdint>

namespace prefstore {

#pragma pack(push, 1)
struct MakerAnswerEntry {
  int32_t kind;          // 1 OID text, 2 raw bytes (MAC), 9 number ...
  int32_t unused;
  int32_t number;
  uint8_t value[512];
};
#pragma pack(pop)
static_assert(sizeof(MakerAnswerEntry) == 524, "MakerAnswerEntry is 524 bytes");

}  // namespace prefstore
