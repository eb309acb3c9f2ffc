// Turning a requested node name into an address.
#pragma once

#include <cstdint>
#include <string>

namespace discover {

// The first IPv4 address of the name (the system's resolver: hosts file, then DNS).
bool ResolveNodeName(const std::string& name, uint32_t* address);

}  // namespace discover
