#pragma once

#include <string>

namespace snmpbroker {

// The workstation's first IPv4 address that is not a loopback address; the loopback
// address when there is no other.
std::string FirstLocalIpv4Address();

}  // namespace snmpbroker
