// One manager session: what a caller set up with Init2, SetAddress, SetWaitTime and the
// request list, plus the answer of its last request. Sessions live in a process-wide table
// and are reached by their handle.
#pragma once

#include "snmpbroker/snmpbroker.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace snmpbroker {

struct BroadcastAnswer {
    std::string from;                  // dotted IPv4 text of the answering agent
    std::vector<OidMessEntry> bindings;
};

struct BrokerSession {
    std::mutex mutex;                  // a caller's session is used by one thread at a time

    std::string writeCommunity;
    std::string readCommunity;
    int operation = SNMP_OP_GET;
    int family = SNMP_FAMILY_IPV4;
    int requestNumber = 0;
    std::string address;
    int waitMilliseconds = 1000;
    int retries = 0;
    int version = 1;                   // 1 SNMPv1, 2 SNMPv2c, 3 SNMPv3

    bool haveV3Settings = false;
    SnmpV3Settings v3{};
    std::vector<uint8_t> givenEngineId;  // set by SetEngineIDMG: no discovery then
    std::vector<uint8_t> learntEngineId; // the engine ID of the last SNMPv3 request

    std::vector<OidMessEntry> request;

    bool answered = false;             // the last request got an answer
    std::vector<OidMessEntry> answers; // number holds the full value length, even above 256
    int errorStatus = 0;               // the agent's error status, as it sent it
    int errorIndex = 0;

    std::vector<BroadcastAnswer> broadcast;

    const std::string& CommunityForOperation() const {
        return operation == SNMP_OP_SET ? writeCommunity : readCommunity;
    }
    void ForgetAnswer() {
        answered = false;
        answers.clear();
        errorStatus = 0;
        errorIndex = 0;
    }
};

using SessionPtr = std::shared_ptr<BrokerSession>;

// Registers a new session and gives its handle (never 0).
int32_t RegisterSession(SessionPtr session);
// The session of a handle, or null.
SessionPtr FindSession(int32_t handle);
// Removes a session; false when the handle is unknown.
bool ForgetSession(int32_t handle);

}  // namespace snmpbroker
