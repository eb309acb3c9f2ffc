// Runs the request list of a session against its agent and keeps the answer in the session.
#pragma once

#include "broker_session.h"

namespace snmpbroker {

// The Load result (0, the agent's error status, or a negative manager code). With
// singleAttempt the session's retries are not used.
int RunRequest(BrokerSession& session, bool singleAttempt);

}  // namespace snmpbroker
