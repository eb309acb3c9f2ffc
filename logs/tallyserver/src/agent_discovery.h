// The discovery of agents: one broadcast "AAGENTDISCOVER:", then replies are taken until the
// broadcast time-out passes without a new one; known agents are marked as answering, new ones
// appended. Agents that stayed silent get a unicast refresh (TestSilent), and duplicates go.
#pragma once

#include "server_context.h"

namespace tally {

// 0, or -1 when a socket could not be set up (the list is then unchanged).
int DiscoverAgents(ServerContext* ctx, int broadcast_timeout);

}  // namespace tally
