/*
 * Builds and reads SNMPv1/v2c messages in two layers: the outer sequence, version and community go
 * through the ber helpers, the PDU through net-snmp. A received message is decoded into a
 * CommunityAnswer, which CommunityAnswerResult then reduces to a Load result. Neither step
 * compares request IDs, so the caller must match the answer to its request first.
 */
#include "community_message.h"

#include "result_codes.h"
#include "varbind_convert.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace snmpbroker {
namespace {

int CommandOf(int operation) {
    if (operation == SNMP_OP_SET) return SNMP_MSG_SET;
    if (operation == SNMP_OP_GETNEXT) return SNMP_MSG_GETNEXT;
    return SNMP_MSG_GET;
}

// SNMPv1 travels as 0 and SNMPv2c as 1, one less than the session's numbers; a version other than
// 2 is sent as SNMPv1.
long WireVersion(int version) { return version == 2 ? SNMP_VERSION_2c : SNMP_VERSION_1; }

}  // namespace

ber::Bytes EncodeCommunityRequest(int version, const std::string& community, int operation,
                                  const std::vector<OidMessEntry>& entries, long requestId) {
    netsnmp_pdu* pdu = snmp_pdu_create(CommandOf(operation));
    pdu->version = WireVersion(version);
    pdu->reqid = requestId;
    pdu->errstat = 0;
    pdu->errindex = 0;
    for (const OidMessEntry& entry : entries) {
        // One entry that cannot be added fails the whole request, so no shortened list is ever
        // sent. Freeing the PDU also frees the bindings added so far.
        if (!AddRequestBinding(pdu, entry, operation == SNMP_OP_SET)) {
            snmp_free_pdu(pdu);
            return {};
        }
    }
    std::vector<u_char> space(65536);
    size_t left = space.size();
    // Returns the position just past the last byte written, or null on failure, so the PDU is the
    // range from the start of space to end.
    u_char* end = snmp_pdu_build(pdu, space.data(), &left);
    snmp_free_pdu(pdu);
    if (end == nullptr) return {};
    ber::Bytes pduBytes(space.data(), end);
    ber::Bytes body = ber::Concat({ber::Integer(static_cast<uint32_t>(WireVersion(version))),
                                   ber::Octets(community.data(), community.size()), pduBytes});
    return ber::Tlv(0x30, body);
}

bool DecodeCommunityAnswer(const uint8_t* data, size_t size, CommunityAnswer& out) {
    ber::Reader message{data, size}, body{}, community{};
    uint32_t version = 0;
    if (!message.Next(0x30, body) || !body.Unsigned(version) || !body.Next(0x04, community)) return false;
    if (version != SNMP_VERSION_1 && version != SNMP_VERSION_2c) return false;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
    pdu->version = version;
    size_t length = body.size;
    // The reads above have moved body past version and community, so it now holds just the PDU.
    // net-snmp's parser takes a writable buffer, hence the copy of the caller's const bytes.
    std::vector<u_char> copy(body.data, body.data + body.size);
    // Parsing sets command from the PDU's tag, so a request arriving on the socket is rejected
    // here. On failure out is left untouched.
    const bool ok = snmp_pdu_parse(pdu, copy.data(), &length) == 0 && pdu->command == SNMP_MSG_RESPONSE;
    if (ok) {
        out.requestId = pdu->reqid;
        out.errorStatus = pdu->errstat;
        out.errorIndex = pdu->errindex;
        out.exception = false;
        out.bindings.clear();
        for (netsnmp_variable_list* binding = pdu->variables; binding; binding = binding->next_variable) {
            OidMessEntry entry;
            FillEntryFromBinding(binding, entry);
            out.bindings.push_back(entry);
            out.exception = out.exception || IsExceptionBinding(binding);
        }
    }
    snmp_free_pdu(pdu);
    return ok;
}

int CommunityAnswerResult(const CommunityAnswer& answer, size_t requested) {
    // The agent's error status comes first, then exceptions, then the count. Once the status maps
    // to OK, 2 bindings for 3 requested entries give -11, but 2 if one of them is an exception.
    const int result = MapAgentErrorStatus(answer.errorStatus);
    if (result != SNMP_RESULT_OK) return result;
    // Table readers stop only on 2, so an exception binding counts as "no such name".
    if (answer.exception) return SNMP_RESULT_NO_SUCH_NAME;
    if (answer.bindings.size() != requested) return SNMP_RESULT_ANSWER_MISMATCH;
    return SNMP_RESULT_OK;
}

}  // namespace snmpbroker
