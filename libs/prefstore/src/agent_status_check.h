// The alive check of one agent: the 2-byte message 0x05 0x00 over TCP, answered by a text
// that begins with "OK".
#pragma once
#include <cstdint>

namespace prefstore {

inline constexpr int kAgentAlive = 1;
inline constexpr int kAgentSilent = 2;

// kAgentAlive or kAgentSilent; at most about 2 s for the connection and 2 s for the answer.
int AskAgentAlive(uint32_t address_host_order, uint16_t port);

}  // namespace prefstore
