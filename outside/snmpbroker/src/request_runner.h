// Runs the request list of a session against its agent and keeps the answer in the session.
#pragma once

#include "broker_session.h"
#include "engine_discovery.h"

#include <string>

namespace snmpbroker {

// The Load result (0, the agent's error status, or a negative manager code). With
// singleAttempt the session's retries are not used.
int RunRequest(BrokerSession& session, bool singleAttempt);

// Keeps an engine that was discovered elsewhere (an asynchronous probe) for the agent, with
// its boots and time, so that the agent's next SNMPv3 request skips discovery.
void RememberDiscoveredEngine(const std::string& agentKey, const EngineInfo& engine);

}  // namespace snmpbroker
