/*
 * Turns the address text of a session into a socket address, a peer name and a cache key. For an
 * IPv6 literal just the two names are filled and ipv4 stays zeroed, so code that sends through
 * ipv4 has to ask for family 2 or check isIpv6.
 */
#include "agent_address.h"

#include "snmpbroker/snmpbroker.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

namespace snmpbroker {

bool ResolveAgentAddress(const std::string& text, int family, int port, AgentAddress& out) {
    out = AgentAddress{};
    if (text.empty()) return false;
    if (family == SNMP_FAMILY_IPX) {
        in6_addr v6{};
        if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
        out.isIpv6 = true;
        out.peerName = "udp6:[" + text + "]:" + std::to_string(port);
        out.key = out.peerName;
        return true;
    }
    if (family != SNMP_FAMILY_IPV4) return false;
    out.ipv4.sin_family = AF_INET;
    out.ipv4.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, text.c_str(), &out.ipv4.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
        out.ipv4.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &out.ipv4.sin_addr, dotted, sizeof(dotted));
    // Built from the resolved address, not from the text, so a host name and its dotted form share
    // one key.
    out.key = std::string(dotted) + ":" + std::to_string(port);
    out.peerName = "udp:" + out.key;
    return true;
}

}  // namespace snmpbroker
