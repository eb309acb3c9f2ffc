// Address entries of the filters: one dotted IPv4 address or a range "a.b.c.d-e.f.g.h".
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace prefstore {

// Four numbers of at most 6 digits each, every one 0..255, first number most significant.
std::optional<uint32_t> ParseFilterAddress(std::string_view text);

// True when the device address lies between the entry's two ends (either order), or equals
// its single address. A malformed entry or device address never matches.
bool AddressInRange(std::string_view entry, std::string_view device_address);

bool HasWildcard(std::string_view text);

}  // namespace prefstore
