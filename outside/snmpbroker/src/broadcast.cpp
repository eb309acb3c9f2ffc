#include "broadcast.h"

#include "agent_address.h"
#include "ber.h"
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

int CommandOf(int operation) {
    if (operation == SNMP_OP_SET) return SNMP_MSG_SET;
    if (operation == SNMP_OP_GETNEXT) return SNMP_MSG_GETNEXT;
    return SNMP_MSG_GET;
}

long WireVersion(const BrokerSession& session) {
    return session.version == 2 ? SNMP_VERSION_2c : SNMP_VERSION_1;
}

// The community message around the request PDU; empty when an entry cannot be encoded.
ber::Bytes EncodeRequest(const BrokerSession& session, long requestId) {
    netsnmp_pdu* pdu = snmp_pdu_create(CommandOf(session.operation));
    pdu->version = WireVersion(session);
    pdu->reqid = requestId;
    pdu->errstat = 0;
    pdu->errindex = 0;
    for (const OidMessEntry& entry : session.request) {
        if (!AddRequestBinding(pdu, entry, session.operation == SNMP_OP_SET)) {
            snmp_free_pdu(pdu);
            return {};
        }
    }
    std::vector<u_char> space(65536);
    size_t left = space.size();
    u_char* end = snmp_pdu_build(pdu, space.data(), &left);
    snmp_free_pdu(pdu);
    if (end == nullptr) return {};
    ber::Bytes pduBytes(space.data(), end);
    const std::string& community = session.CommunityForOperation();
    ber::Bytes body = ber::Concat({ber::Integer(static_cast<uint32_t>(WireVersion(session))),
                                   ber::Octets(community.data(), community.size()), pduBytes});
    return ber::Tlv(0x30, body);
}

// Decodes one answer into bindings; false when it is not the response to our request.
bool DecodeAnswer(const uint8_t* data, size_t size, long requestId, std::vector<OidMessEntry>& out) {
    ber::Reader message{data, size}, body{}, community{};
    uint32_t version = 0;
    if (!message.Next(0x30, body) || !body.Unsigned(version) || !body.Next(0x04, community)) return false;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
    pdu->version = version;
    size_t length = body.size;
    std::vector<u_char> copy(body.data, body.data + body.size);
    bool ok = snmp_pdu_parse(pdu, copy.data(), &length) == 0 && pdu->command == SNMP_MSG_RESPONSE &&
              pdu->reqid == requestId;
    if (ok) {
        for (netsnmp_variable_list* binding = pdu->variables; binding; binding = binding->next_variable) {
            OidMessEntry entry;
            FillEntryFromBinding(binding, entry);
            out.push_back(entry);
        }
    }
    snmp_free_pdu(pdu);
    return ok;
}

int OpenBroadcastSocket(const char* localAddress) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    if (localAddress != nullptr && localAddress[0] != '\0') {
        sockaddr_in local{};
        local.sin_family = AF_INET;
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
    if (session.version == 3 || session.request.empty() || address == nullptr) return SNMP_RESULT_NOT_PREPARED;
    AgentAddress target;
    if (!ResolveAgentAddress(address, SNMP_FAMILY_IPV4, AgentPort(), target)) return SNMP_RESULT_NOT_PREPARED;
    static thread_local std::mt19937 random{std::random_device{}()};
    const long requestId = static_cast<long>(random() & 0x7FFFFFFF);
    ber::Bytes request = EncodeRequest(session, requestId);
    if (request.empty()) return SNMP_RESULT_NOT_PREPARED;
    int fd = OpenBroadcastSocket(localAddress);
    if (fd < 0) return SNMP_RESULT_SEND_FAILED;
    if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target.ipv4),
               sizeof(target.ipv4)) < 0) {
        close(fd);
        return SNMP_RESULT_SEND_FAILED;
    }
    const int waitMilliseconds = seconds > 0 ? seconds * 1000 : session.waitMilliseconds;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        uint8_t answer[65536];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        ssize_t got = recvfrom(fd, answer, sizeof(answer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0) continue;
        BroadcastAnswer entry;
        if (!DecodeAnswer(answer, static_cast<size_t>(got), requestId, entry.bindings)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
        entry.from = text;
        session.broadcast.push_back(std::move(entry));
    }
    close(fd);
    return static_cast<int>(session.broadcast.size());
}

}  // namespace snmpbroker
