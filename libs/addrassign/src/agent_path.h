// The agent path: the 20-byte message on a TCP connection to the agent.
#pragma once
#include <array>
#include <cstdint>

#include "address_settings.h"

namespace address_setup {

// Connects to the agent at host:port and sends the whole message. 0 when the connection
// was made, -1 otherwise.
int32_t SendAgentMessage(const char* host, uint16_t port,
                         const std::array<uint8_t, kAgentMessageSize>& message);

}  // namespace address_setup
