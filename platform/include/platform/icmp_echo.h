// One ICMP echo ("ping") to an IPv4 address, as the platform's ICMP library gives it.
//
// The echo goes out on an ICMP datagram socket when the system allows one to this user
// (net.ipv4.ping_group_range), else on a raw ICMP socket (root or CAP_NET_RAW). Addresses
// listed in $PELORIN_SILENT_ADDRESSES (comma-separated dotted texts) never answer: tests
// make chosen loopback agents silent with it, since every 127.x.y.z address answers here.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

enum class EchoResult {
  kAnswered,  // an echo reply with our identifier and sequence came from the address
  kNoAnswer,  // no reply within the time limit, or the address is not a dotted IPv4 text
  kNoSocket,  // neither socket kind can be made here
};

EchoResult SendIcmpEcho(const std::string& address, const void* payload, size_t size,
                        int timeout_ms);

}  // namespace plat
