// The two kinds of conditions in catalog lists: a square-bracket condition on a page or row
// key ("4[2|7],100,101": holds when byte 2 or byte 7 of the caller's condition bytes is 1)
// and a capability condition on a network-card item ("120(61&!62)": holds when the
// device's capability list has type 61 on and type 62 not on).
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

// Condition bytes that callers pass cover the 64 setting bytes of a device record; a
// position beyond them never holds.
inline constexpr int64_t kConditionBytes = 64;

// The condition of a key line, read from its "[" up to the line's first comma.
// 1 holds, 0 does not hold, -1 malformed (a position that does not begin with a digit).
int CheckCondition(const std::string& line, size_t bracket, const uint8_t* condition_bytes);

// Capability list of 255 bytes; null counts as empty.
bool CheckTlvCondition(const std::string& condition, const uint8_t* capabilities);

inline constexpr size_t kCapabilityListSize = 255;

}  // namespace catalog
