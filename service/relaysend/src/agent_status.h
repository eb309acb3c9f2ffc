// The alive check of the agents: each agent that answers an ICMP echo is asked over TCP; its
// status (1 alive, 2 not answering) goes back to the settings store.
#pragma once

#include <string>

#include "agent_libraries.h"

namespace relaysend {

inline constexpr int kAgentAlive = 1;
inline constexpr int kAgentSilent = 2;

// 1 or 2 for one agent at the agent control port.
int AgentStatus(const std::string& address, uint16_t port);

// "C": every agent of the full list.
void CheckAgentStatus(const SettingsStore& store);
// "S<address>": one agent; the list handed to the settings store holds that one entry.
void CheckOneAgent(const SettingsStore& store, const std::string& address);

}  // namespace relaysend
