// SNMPv3 engine discovery (RFC 3414, 4): an unauthenticated request that the agent answers
// with a report carrying its engine ID, boots and time. It is done here on a plain socket,
// outside net-snmp's process-wide SNMPv3 tables, so that a silent device holds up nobody.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

namespace snmpbroker {

struct EngineInfo {
    std::vector<uint8_t> id;
    uint32_t boots = 0;
    uint32_t time = 0;
};

// The discovery request, and the engine of a report that answers it; false for anything else.
std::vector<uint8_t> BuildDiscoveryMessage(uint32_t messageId, uint32_t requestId);
bool ParseDiscoveryReport(const uint8_t* data, size_t size, uint32_t messageId, EngineInfo& out);

// 0 found, SNMP_RESULT_NO_ANSWER, SNMP_RESULT_SEND_FAILED or SNMP_RESULT_BAD_ANSWER.
int DiscoverEngine(const sockaddr_in& agent, int waitMilliseconds, int retries, EngineInfo& out);

// Engine IDs learnt per agent ("address:port"), so that later sessions skip discovery.
bool CachedEngineId(const std::string& agentKey, std::vector<uint8_t>& out);
void RememberEngineId(const std::string& agentKey, const std::vector<uint8_t>& id);
void ForgetEngineId(const std::string& agentKey);

}  // namespace snmpbroker
