/*
 * Sends the request list of a session to its agent with net-snmp and stores the answer back in the
 * session. RunRequest clears the old answer, resolves the address and branches by version:
 * community requests go straight to Exchange, while SNMPv3 requests first build credentials and
 * settle on an engine id, which is given, cached or newly discovered. Both paths end in Exchange,
 * which opens a library session for this one request and closes it again. The SNMPv3 path shares
 * net-snmp's user and engine time tables, so it changes them and sends under one lock.
 */
#include "request_runner.h"

#include "agent_address.h"
#include "engine_discovery.h"
#include "library_state.h"
#include "result_codes.h"
#include "v3_credentials.h"
#include "varbind_convert.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace snmpbroker {
namespace {

// net-snmp keeps SNMPv3 users and engine times in process-wide tables and the Debian build
// is not reentrant; every SNMPv3 exchange therefore runs under this lock. Engine discovery,
// the slow part with silent devices, runs outside it.
std::mutex& V3Lock() {
    static std::mutex lock;
    return lock;
}

// An operation outside these three gives -1, which BuildPdu turns into a null PDU and the request
// runners into SNMP_RESULT_NOT_PREPARED, before any session is opened.
int CommandOf(int operation) {
    switch (operation) {
    case SNMP_OP_GET: return SNMP_MSG_GET;
    case SNMP_OP_GETNEXT: return SNMP_MSG_GETNEXT;
    case SNMP_OP_SET: return SNMP_MSG_SET;
    default: return -1;
    }
}

// Adds one binding per request entry in the same order. The caller owns the PDU until it passes it
// to Exchange; if one entry is refused, the half-built PDU is freed here and nothing is sent.
netsnmp_pdu* BuildPdu(const BrokerSession& session) {
    int command = CommandOf(session.operation);
    if (command < 0) return nullptr;
    netsnmp_pdu* pdu = snmp_pdu_create(command);
    for (const OidMessEntry& entry : session.request) {
        // Only a SET carries the values of the entries; GET and GETNEXT send null values, so type
        // and value of the entry are not looked at.
        if (!AddRequestBinding(pdu, entry, command == SNMP_MSG_SET)) {
            snmp_free_pdu(pdu);
            return nullptr;
        }
    }
    return pdu;
}

// Copies status and bindings first and judges them afterwards, so the session holds the agent's
// entries even when the result is an error. The answers are appended, which is why they must have
// been cleared with ForgetAnswer before each exchange.
int StoreAnswer(BrokerSession& session, const netsnmp_pdu* response) {
    session.answered = true;
    session.errorStatus = static_cast<int>(response->errstat);
    session.errorIndex = static_cast<int>(response->errindex);
    bool exception = false;
    for (const netsnmp_variable_list* binding = response->variables; binding; binding = binding->next_variable) {
        OidMessEntry entry;
        FillEntryFromBinding(binding, entry);
        session.answers.push_back(entry);
        exception = exception || IsExceptionBinding(binding);
    }
    // A report is a message from the SNMPv3 engine and not an answer to the request, so it fails
    // before its error status, which may well be 0, could pass for success.
    if (response->command == SNMP_MSG_REPORT) return SNMP_RESULT_V3_OTHER;
    int result = MapAgentErrorStatus(response->errstat);
    if (result != SNMP_RESULT_OK) return result;
    // Table readers stop only on 2, so an exception binding counts as "no such name".
    if (exception) return SNMP_RESULT_NO_SUCH_NAME;
    // Checked last, so an agent error or an exception is reported in preference to a wrong count.
    // Three requested objects answered by two plain bindings end here.
    if (session.answers.size() != session.request.size()) return SNMP_RESULT_ANSWER_MISMATCH;
    return SNMP_RESULT_OK;
}

// Opens a net-snmp session from the prepared configuration, sends the PDU (which net-snmp
// then owns) and stores the answer.
int Exchange(BrokerSession& session, netsnmp_session& config, netsnmp_pdu* pdu) {
    void* handle = snmp_sess_open(&config);
    if (handle == nullptr) {
        snmp_free_pdu(pdu);
        int error = snmp_errno;
        return error == 0 ? SNMP_RESULT_SEND_FAILED : MapLibraryError(error);
    }
    // The library allocates the response and leaves it to the caller, so it is freed below on
    // every outcome that produced one.
    netsnmp_pdu* response = nullptr;
    int status = snmp_sess_synch_response(handle, pdu, &response);
    int result;
    if (status == STAT_SUCCESS && response != nullptr) {
        result = StoreAnswer(session, response);
    } else if (status == STAT_TIMEOUT) {
        result = SNMP_RESULT_NO_ANSWER;
    } else {
        // Also reached when the library reports success but delivers no response. The error text
        // is allocated by snmp_sess_error and has to be freed even though only the code is used.
        int libraryError = 0, systemError = 0;
        char* text = nullptr;
        snmp_sess_error(handle, &libraryError, &systemError, &text);
        std::free(text);
        result = MapLibraryError(libraryError);
    }
    if (response != nullptr) snmp_free_pdu(response);
    snmp_sess_close(handle);
    return result;
}

// The configuration only points to the peer name, so the agent must outlive the call to Exchange.
// snmp_sess_init has to come first, because it resets the whole structure.
void PrepareCommon(const BrokerSession& session, const AgentAddress& agent, bool singleAttempt,
                   netsnmp_session& config) {
    snmp_sess_init(&config);
    config.peername = const_cast<char*>(agent.peerName.c_str());
    // net-snmp counts in microseconds: a wait of 2000 ms becomes 2000000. The wait applies to each
    // attempt, so with 2 retries a silent device takes about three waits.
    config.timeout = static_cast<long>(session.waitMilliseconds) * 1000L;
    config.retries = singleAttempt ? 0 : session.retries;
}

int RunCommunityRequest(BrokerSession& session, const AgentAddress& agent, bool singleAttempt) {
    netsnmp_pdu* pdu = BuildPdu(session);
    if (pdu == nullptr) return SNMP_RESULT_NOT_PREPARED;
    netsnmp_session config;
    PrepareCommon(session, agent, singleAttempt, config);
    // Version 3 was branched off in RunRequest; anything other than 2 that arrives here is sent as
    // SNMPv1.
    config.version = session.version == 2 ? SNMP_VERSION_2c : SNMP_VERSION_1;
    const std::string& community = session.CommunityForOperation();
    config.community = reinterpret_cast<u_char*>(const_cast<char*>(community.c_str()));
    config.community_len = community.size();
    return Exchange(session, config, pdu);
}

// A user left in net-snmp's table from an earlier request may carry other keys (another
// profile, a changed pass phrase); it is dropped so that the session's keys are the ones used.
void DropKnownUser(const std::vector<uint8_t>& engineId, const std::string& userName) {
    usmUser* user = usm_get_user(engineId.data(), engineId.size(), const_cast<char*>(userName.c_str()));
    if (user != nullptr) {
        usm_remove_user(user);
        usm_free_user(user);
    }
}

// Runs one exchange with a known engine id. The engine's boots and time are passed in fresh only
// right after discovery; null leaves net-snmp's stored times as they are.
int RunV3Exchange(BrokerSession& session, const AgentAddress& agent, bool singleAttempt,
                  const V3Credentials& credentials, const std::vector<uint8_t>& engineId,
                  const EngineInfo* fresh) {
    netsnmp_pdu* pdu = BuildPdu(session);
    if (pdu == nullptr) return SNMP_RESULT_NOT_PREPARED;
    // net-snmp takes non-const pointers, so it gets local copies. The configuration points into
    // them, and they must stay alive and unchanged until Exchange returns.
    std::vector<uint8_t> engine = engineId;
    std::vector<uint8_t> authKey = credentials.authKey;
    std::vector<uint8_t> privKey = credentials.privKey;

    netsnmp_session config;
    PrepareCommon(session, agent, singleAttempt, config);
    config.version = SNMP_VERSION_3;
    config.securityModel = SNMP_SEC_MODEL_USM;
    config.securityName = const_cast<char*>(credentials.userName.c_str());
    config.securityNameLen = credentials.userName.size();
    config.securityLevel = credentials.securityLevel;
    config.securityEngineID = engine.data();
    config.securityEngineIDLen = engine.size();
    // The same id serves as security and context engine: the request is meant for the agent
    // itself, not for an engine behind a proxy.
    config.contextEngineID = engine.data();
    config.contextEngineIDLen = engine.size();
    config.contextName = const_cast<char*>(credentials.contextName.c_str());
    config.contextNameLen = credentials.contextName.size();
    if (credentials.securityLevel != SNMP_SEC_LEVEL_NOAUTH) {
        if (credentials.sha1) {
            config.securityAuthProto = usmHMACSHA1AuthProtocol;
            config.securityAuthProtoLen = USM_AUTH_PROTO_SHA_LEN;
        } else {
            config.securityAuthProto = usmHMACMD5AuthProtocol;
            config.securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
        }
        // Localized keys are handed over by pointer and used as they are. Master keys are copied
        // into the fixed arrays of the session, and net-snmp localizes them to the engine id; they
        // are hash results of 16 or 20 bytes, which fit.
        if (credentials.localizedKeys) {
            config.securityAuthLocalKey = authKey.data();
            config.securityAuthLocalKeyLen = authKey.size();
        } else {
            std::memcpy(config.securityAuthKey, authKey.data(), authKey.size());
            config.securityAuthKeyLen = authKey.size();
        }
    }
    if (credentials.securityLevel == SNMP_SEC_LEVEL_AUTHPRIV) {
        config.securityPrivProto = usmAESPrivProtocol;
        config.securityPrivProtoLen = USM_PRIV_PROTO_AES_LEN;
        if (credentials.localizedKeys) {
            config.securityPrivLocalKey = privKey.data();
            config.securityPrivLocalKeyLen = privKey.size();
        } else {
            std::memcpy(config.securityPrivKey, privKey.data(), privKey.size());
            config.securityPrivKeyLen = privKey.size();
        }
    }

    // The lock must span all three steps: another thread using the same engine and user name could
    // otherwise put its own keys into the table between the removal and the send.
    std::lock_guard<std::mutex> lock(V3Lock());
    if (fresh != nullptr) set_enginetime(engine.data(), engine.size(), fresh->boots, fresh->time, TRUE);
    DropKnownUser(engine, credentials.userName);
    return Exchange(session, config, pdu);
}

// Tries the engine id sources in order: given, cached, discovered. At most two exchanges are made,
// the second only after a cached id was refused. IPv6 agents are turned away because discovery
// works on the IPv4 address.
int RunV3Request(BrokerSession& session, const AgentAddress& agent, bool singleAttempt) {
    if (!session.haveV3Settings || agent.isIpv6) return SNMP_RESULT_V3_SETTINGS;
    V3Credentials credentials;
    int result = BuildV3Credentials(session.v3, credentials);
    if (result != 0) return result;

    if (!session.givenEngineId.empty()) {
        session.learntEngineId = session.givenEngineId;
        // A given id is binding: if the agent rejects it, the error is returned without a
        // discovery and the cache stays untouched.
        return RunV3Exchange(session, agent, singleAttempt, credentials, session.givenEngineId, nullptr);
    }
    std::vector<uint8_t> engineId;
    if (CachedEngineId(agent.key, engineId)) {
        session.learntEngineId = engineId;
        result = RunV3Exchange(session, agent, singleAttempt, credentials, engineId, nullptr);
        // The agent may have been replaced or restarted under another engine: learn it again.
        if (result != SNMP_RESULT_V3_UNKNOWN_ENGINE && result != SNMP_RESULT_V3_TIME_WINDOW) return result;
        ForgetEngineId(agent.key);
        // Without this, the bindings of the second exchange would be appended to whatever the
        // first one left.
        session.ForgetAnswer();
    }
    EngineInfo fresh;
    result = DiscoverEngine(agent.ipv4, session.waitMilliseconds, singleAttempt ? 0 : session.retries, fresh);
    if (result != 0) return result;
    // Remembered before the exchange, so that even after a wrong user or digest the next request
    // to this agent can skip discovery.
    RememberEngineId(agent.key, fresh.id);
    session.learntEngineId = fresh.id;
    return RunV3Exchange(session, agent, singleAttempt, credentials, fresh.id, &fresh);
}

}  // namespace

void RememberDiscoveredEngine(const std::string& agentKey, const EngineInfo& engine) {
    EnsureNetSnmpReady();
    std::vector<uint8_t> id = engine.id;
    {
        std::lock_guard<std::mutex> lock(V3Lock());
        set_enginetime(id.data(), id.size(), engine.boots, engine.time, TRUE);
    }
    RememberEngineId(agentKey, id);
}

// The old answer is cleared before the first check, so a request that fails early never shows the
// bindings of the previous one.
int RunRequest(BrokerSession& session, bool singleAttempt) {
    EnsureNetSnmpReady();
    session.ForgetAnswer();
    if (session.request.empty() || session.address.empty()) return SNMP_RESULT_NOT_PREPARED;
    AgentAddress agent;
    if (!ResolveAgentAddress(session.address, session.family, AgentPort(), agent)) {
        // No IPX network exists here, and an unknown name is as good as a silent device.
        return SNMP_RESULT_NO_ANSWER;
    }
    if (session.version == 3) return RunV3Request(session, agent, singleAttempt);
    return RunCommunityRequest(session, agent, singleAttempt);
}

}  // namespace snmpbroker
