// SNMPv1/v2c messages that the library sends and reads on its own sockets (broadcasts and
// asynchronous requests): the message wrapper is encoded here, the PDU by net-snmp.
#pragma once

#include "ber.h"
#include "snmpbroker/snmpbroker.h"

#include <string>
#include <vector>

namespace snmpbroker {

// The request message; empty when an entry cannot be encoded. version: 1 SNMPv1, 2 SNMPv2c.
ber::Bytes EncodeCommunityRequest(int version, const std::string& community, int operation,
                                  const std::vector<OidMessEntry>& entries, long requestId);

struct CommunityAnswer {
    long requestId = 0;
    long errorStatus = 0;
    long errorIndex = 0;
    bool exception = false;            // a binding is noSuchObject, noSuchInstance or endOfMibView
    std::vector<OidMessEntry> bindings;
};

// Decodes a response message; false when the bytes are no SNMPv1/v2c response.
bool DecodeCommunityAnswer(const uint8_t* data, size_t size, CommunityAnswer& out);

// The result of a request as Load gives it, for an answer to `requested` entries.
int CommunityAnswerResult(const CommunityAnswer& answer, size_t requested);

}  // namespace snmpbroker
