// CPing: one ICMP echo to an agent before it is spoken to over TCP.
#pragma once

#include <string>

namespace relaysend {

class CPing {
 public:
  // 0 when an echo reply came within 5000 ms, -1 when none came (or the address is no
  // dotted IPv4 text), 5 when no ICMP socket can be had here.
  int Ping(const std::string& address);
};

inline constexpr int kPingAnswered = 0;

}  // namespace relaysend
