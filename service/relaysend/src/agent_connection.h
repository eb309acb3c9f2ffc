// A TCP connection to one agent's control port, with the waits the messages use.
#pragma once

#include <cstdint>
#include <string>

#include "agent_messages.h"
#include "platform/tcp_client.h"

namespace relaysend {

inline constexpr int kConnectWaitMs = 5000;
inline constexpr int kAliveAnswerWaitMs = 2000;
inline constexpr int kAgentAnswerWaitMs = 10000;
// Agents answer a request with at most this many bytes.
inline constexpr size_t kAnswerSize = 255;

// Connects to the agent (a dotted IPv4 text) at the port; false when that fails.
bool ConnectToAgent(plat::TcpClient* connection, const std::string& address, uint16_t port);

// Connects, sends the message and closes; false when any step fails.
bool SendToAgent(const std::string& address, uint16_t port, const Bytes& message);

// The alive check of one connected agent: true when its answer begins with "OK".
bool AskAlive(plat::TcpClient* connection);

}  // namespace relaysend
