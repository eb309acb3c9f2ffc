/*
 * Sends the session's community request once on a UDP socket of its own and gathers the responses
 * that carry its request ID. The receive loop runs until the deadline even after an answer,
 * because the number of answering agents is unknown. Answers go to session.broadcast, which is
 * emptied first; the session's ordinary answer fields are left alone.
 */
#include "broadcast.h"

#include "agent_address.h"
#include "community_message.h"
#include "library_state.h"
#include "varbind_convert.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

namespace snmpbroker {
namespace {

int OpenBroadcastSocket(const char* localAddress) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    // Without this option the system refuses to send to a broadcast address.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    if (localAddress != nullptr && localAddress[0] != '\0') {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The port stays 0, so the system picks a free one and the bind fixes just the source
        // address.
        if (inet_pton(AF_INET, localAddress, &local.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

int RunBroadcast(BrokerSession& session, const char* address, const char* localAddress, int seconds) {
    EnsureNetSnmpReady();
    session.broadcast.clear();
    // SNMPv3 is turned away because the message built below carries a community string.
    if (session.version == 3 || session.request.empty() || address == nullptr) return SNMP_RESULT_NOT_PREPARED;
    AgentAddress target;
    if (!ResolveAgentAddress(address, SNMP_FAMILY_IPV4, AgentPort(), target)) return SNMP_RESULT_NOT_PREPARED;
    static thread_local std::mt19937 random{std::random_device{}()};
    // The mask keeps the ID from 0 to 2^31-1, which fits the signed 32-bit request ID, so the
    // decoded ID compares equal to this one.
    const long requestId = static_cast<long>(random() & 0x7FFFFFFF);
    ber::Bytes request = EncodeCommunityRequest(session.version, session.CommunityForOperation(),
                                                session.operation, session.request, requestId);
    if (request.empty()) return SNMP_RESULT_NOT_PREPARED;
    int fd = OpenBroadcastSocket(localAddress);
    if (fd < 0) return SNMP_RESULT_SEND_FAILED;
    if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target.ipv4),
               sizeof(target.ipv4)) < 0) {
        close(fd);
        return SNMP_RESULT_SEND_FAILED;
    }
    // 3 seconds give 3000 ms; 0 or less falls back to the session's own wait.
    const int waitMilliseconds = seconds > 0 ? seconds * 1000 : session.waitMilliseconds;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        // Worked out anew on each pass, so answers, stray datagrams and interrupted polls do not
        // lengthen the wait. The continues below rely on this check to end the loop.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        uint8_t answer[65536];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        ssize_t got = recvfrom(fd, answer, sizeof(answer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0) continue;
        CommunityAnswer decoded;
        // The request ID alone ties an answer to the request, since the senders are not known
        // beforehand. An answer with an error status is kept too, and an agent answering twice
        // gets two entries.
        if (!DecodeCommunityAnswer(answer, static_cast<size_t>(got), decoded) || decoded.requestId != requestId) {
            continue;
        }
        BroadcastAnswer entry;
        entry.bindings = std::move(decoded.bindings);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
        entry.from = text;
        session.broadcast.push_back(std::move(entry));
    }
    close(fd);
    // 0 means that nobody answered; failures are negative.
    return static_cast<int>(session.broadcast.size());
}

}  // namespace snmpbroker
