// The device discovery through the agents, in two phases: each enabled agent is asked to
// search (and given the request definition "Agentoid.dat" when it asks for it); after a
// pause, worker threads fetch each accepting agent's reports and add the devices to the
// device list.
#pragma once

#include <string>
#include <vector>

#include "agent_libraries.h"
#include "discovery_mode.h"

namespace relaysend {

// The pause between the two phases: 15000 ms; $PELORIN_AGENT_PAUSE_MS may shorten it (tests).
int DiscoveryPauseMs();

// Worker threads for n accepting agents: n up to 19, 20 for 20 to 99, a fifth of them but at
// most 50 from 100 on.
int WorkerCount(int agents);

// The whole discovery; 0, or -1 when it was cancelled in its first phase.
int RunAgentDiscovery(const SettingsStore& store, const DiscoveryMode& mode);

// The first phase: the agents that accepted the request; false when it was cancelled.
bool SendDiscoveryRequests(const SettingsStore& store, const DiscoveryMode& mode, uint16_t port,
                           std::vector<std::string>* accepting);

// The second phase: collects the accepting agents' devices into the device list.
void CollectAgentDevices(const SettingsStore& store, const DiscoveryMode& mode, uint16_t port,
                         const std::vector<std::string>& accepting);

}  // namespace relaysend
