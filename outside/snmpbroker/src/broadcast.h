// Broadcast requests: the session's SNMPv1/v2c request sent once to an address the caller
// gives (a subnet's broadcast address, or any agent), keeping every answer within the wait.
#pragma once

#include "broker_session.h"

namespace snmpbroker {

// The number of answers, or a negative Load result.
int RunBroadcast(BrokerSession& session, const char* address, const char* localAddress, int seconds);

}  // namespace snmpbroker
