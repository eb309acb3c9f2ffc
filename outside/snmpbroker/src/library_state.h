// Start-up of net-snmp for the process and the reference counts behind WinsockStart /
// WinsockClose and WinSNMPStartupMG / WinSNMPCleanupMG.
#pragma once

namespace snmpbroker {

// Initialises net-snmp once per process (idempotent, thread-safe). Sessions call it
// themselves, so a caller that never called WinsockStart still works.
void EnsureNetSnmpReady();

// Reference counts; Start gives the new count, Stop the remaining one (never below 0).
int StartSockets();
int StopSockets();
int StartV3();
int StopV3();

// The UDP port of the agents: 161 unless PELORIN_SNMP_PORT names another one.
int AgentPort();

}  // namespace snmpbroker
