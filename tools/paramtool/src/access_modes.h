// Access modes: the ordered ways of reaching a device.
#pragma once

#include <cstdint>
#include <vector>

namespace paramtool {

enum AccessMode : int32_t {
  kIpv4Community = 0,  // SNMP version 1 with the community names, to the IPv4 address
  kIpv4V3 = 1,         // SNMPv3 with the current profile, to the IPv4 address
  kIpxCommunity = 2,   // SNMP version 1 with the community names, to the IPX address
};

using AccessModes = std::vector<int32_t>;

// From the two SNMP versions the device list reports (1 version 1, 3 SNMPv3): with an IPv4
// address the first and then the second version add 0 (version 1) or 1 (SNMPv3); with an
// IPX address and a first version of 1, mode 2 comes last. Other versions add nothing; a mode
// may appear twice.
AccessModes BuildAccessModes(int32_t first_version, int32_t second_version, bool has_ipv4,
                             bool has_ipx);

}  // namespace paramtool
