// Settings the agents are told: a new agent-server port, and the other agent server's
// settings.
#pragma once

#include <cstdint>

#include "agent_libraries.h"

namespace relaysend {

// "-P<port>": every agent that answers an echo is reached at `port` (where the agents listen
// now) and told the agent-server port stored in the settings store; then the agent receiver
// is stopped and started again ("agentrecv.exe -stop", "-start"), each waited for.
void ChangeAgentPort(const SettingsStore& store, uint16_t port);

// "R": the other agent server, when it is switched on, is told this PC's address.
void SendOtherAgentSettings(const SettingsStore& store);

}  // namespace relaysend
