// Mapping of agent error statuses and net-snmp failures to the results of Load/LoadMG.
#pragma once

namespace snmpbroker {

// SNMPv2 error statuses become their SNMPv1 equivalents (RFC 3584, 4.4), so callers that
// were written for SNMPv1 see 2 for a missing or unwritable object and 3 for a refused value.
int MapAgentErrorStatus(long errorStatus);

// A net-snmp library error (snmp_errno / the session's error) as a result code.
int MapLibraryError(int libraryError);

}  // namespace snmpbroker
