// The broadcast path: the SNMP SET of the new configuration, sent from every IPv4 address
// of this workstation to the address the caller gives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "address_settings.h"

namespace address_setup {

// The IPv4 addresses of the local host name, in the resolver's order; empty on failure.
std::vector<std::string> LocalIPv4Addresses();

// Sends the SET once from each local address. 0, or -1 when the local addresses, the SNMP
// manager or the community names cannot be had.
int32_t SendBroadcastSet(const char* target, const AddressSettings& settings, int32_t type);

}  // namespace address_setup
