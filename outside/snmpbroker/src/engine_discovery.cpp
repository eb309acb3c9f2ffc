/*
 * Learns the engine ID of an SNMPv3 agent and keeps such IDs in a process-wide table.
 * DiscoverEngine sends a request with an empty engine ID and takes ID, boots and time from the
 * reply, which is tied to the request by the message ID. It does not touch the table itself:
 * callers store, look up and drop IDs through the three functions at the end, which lock the
 * table's mutex.
 */
#include "engine_discovery.h"

#include "ber.h"
#include "snmpbroker/snmpbroker.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <random>

namespace snmpbroker {
using namespace ber;

Bytes BuildDiscoveryMessage(uint32_t messageId, uint32_t requestId) {
    const Bytes empty = Tlv(0x04, {});
    // In order: engine ID, boots, time, user name, authentication and privacy parameters. With the
    // engine ID empty, the agent answers with a report that names its own.
    Bytes securityParameters = Tlv(0x30, Concat({empty, Integer(0), Integer(0), empty, empty, empty}));
    // The flags byte 04 sets just the reportable bit, which asks the agent for that report; the
    // authentication and privacy bits stay clear.
    Bytes header = Tlv(0x30, Concat({Integer(messageId), Integer(65507), Tlv(0x04, {0x04}), Integer(3)}));
    Bytes pdu = Tlv(0xA0, Concat({Integer(requestId), Integer(0), Integer(0), Tlv(0x30, {})}));
    Bytes scopedPdu = Tlv(0x30, Concat({empty, empty, pdu}));
    return Tlv(0x30, Concat({Integer(3), header, Tlv(0x04, securityParameters), scopedPdu}));
}

// Reads the fields in wire order and stops after the engine time, as the scoped PDU holds nothing
// needed here. The ID is stored before boots and time are read, so out may be partly filled when
// the result is false.
bool ParseDiscoveryReport(const uint8_t* data, size_t size, uint32_t messageId, EngineInfo& out) {
    Reader message{data, size}, body{}, header{}, parameters{}, parameterSequence{}, engine{};
    uint32_t version = 0, answeredId = 0;
    if (!message.Next(0x30, body) || !body.Unsigned(version) || version != 3) return false;
    if (!body.Next(0x30, header) || !header.Unsigned(answeredId) || answeredId != messageId) return false;
    if (!body.Next(0x04, parameters) || !parameters.Next(0x30, parameterSequence)) return false;
    if (!parameterSequence.Next(0x04, engine) || engine.size == 0) return false;
    out.id.assign(engine.data, engine.data + engine.size);
    if (!parameterSequence.Unsigned(out.boots) || !parameterSequence.Unsigned(out.time)) return false;
    return true;
}

namespace {

struct EngineCache {
    std::mutex mutex;
    std::map<std::string, Bytes> ids;
};

EngineCache& Cache() {
    // Built on first use, and the language makes that initialization safe between threads.
    static EngineCache cache;
    return cache;
}

}  // namespace

int DiscoverEngine(const sockaddr_in& agent, int waitMilliseconds, int retries, EngineInfo& out) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return SNMP_RESULT_SEND_FAILED;
    static thread_local std::mt19937 random{std::random_device{}()};
    const uint32_t messageId = random() & 0x7FFFFFFF;
    const Bytes request = BuildDiscoveryMessage(messageId, random() & 0x7FFFFFFF);
    int result = SNMP_RESULT_NO_ANSWER;
    // retries counts the repeats: 2 allows three sends, and with a wait of 1000 ms an agent that
    // stays silent costs about 3000 ms. All sends share one message ID, so a late reply to the
    // first still counts during the second wait.
    for (int attempt = 0; attempt <= retries && result == SNMP_RESULT_NO_ANSWER; ++attempt) {
        if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&agent),
                   sizeof(agent)) < 0) {
            result = SNMP_RESULT_SEND_FAILED;
            break;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
            uint8_t answer[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            ssize_t got = recvfrom(fd, answer, sizeof(answer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // The socket is not connected and receives from any sender, so address and port are
            // compared here, both in network byte order.
            if (got <= 0 || from.sin_addr.s_addr != agent.sin_addr.s_addr || from.sin_port != agent.sin_port) continue;
            if (ParseDiscoveryReport(answer, static_cast<size_t>(got), messageId, out)) {
                result = 0;
                // Leaves just the wait loop; the changed result then ends the attempts.
                break;
            }
        }
    }
    close(fd);
    return result;
}

bool CachedEngineId(const std::string& agentKey, std::vector<uint8_t>& out) {
    EngineCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.ids.find(agentKey);
    if (found == cache.ids.end()) return false;
    // Copied under the lock, so the caller's ID stays valid when another thread replaces or erases
    // the entry.
    out = found->second;
    return true;
}

void RememberEngineId(const std::string& agentKey, const std::vector<uint8_t>& id) {
    EngineCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Adds the agent or replaces the ID it had.
    cache.ids[agentKey] = id;
}

void ForgetEngineId(const std::string& agentKey) {
    EngineCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // An unknown key is no error. Afterwards CachedEngineId finds nothing for this agent until an
    // ID is stored again.
    cache.ids.erase(agentKey);
}

}  // namespace snmpbroker
