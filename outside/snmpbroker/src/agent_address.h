// The agent address of a session as a socket address and as net-snmp's peer name.
#pragma once

#include <netinet/in.h>

#include <string>

namespace snmpbroker {

struct AgentAddress {
    sockaddr_in ipv4{};
    std::string peerName;  // "udp:1.2.3.4:161" or "udp6:[::1]:161"
    std::string key;       // "1.2.3.4:161": the agent's identity for the engine cache
    bool isIpv6 = false;
};

// IPv4 text (or a host name resolving to IPv4) for family 2; an IPv6 literal for family 6.
// False for anything else (an IPX address: there is no IPX network here).
bool ResolveAgentAddress(const std::string& text, int family, int port, AgentAddress& out);

}  // namespace snmpbroker
