// The exported entry points: argument checks and the session table; the work is done in
// request_runner.cpp and broadcast.cpp.
#define SNMPBROKER_API __attribute__((visibility("default")))

#include "snmpbroker/snmpbroker.h"

#include "broadcast.h"
#include "broker_session.h"
#include "library_state.h"
#include "local_address.h"
#include "request_runner.h"
#include "trace_log.h"
#include "v3_credentials.h"

#include <cstdio>
#include <cstring>

using namespace snmpbroker;

namespace {

// One limit for both ways of filling a request: a list of 1001 entries is refused whole, and
// AddOidMessMG stops once 1000 are held.
constexpr int kMaxEntriesPerRequest = 1000;

bool ValidOperation(int operation) {
    return operation == SNMP_OP_GET || operation == SNMP_OP_GETNEXT || operation == SNMP_OP_SET;
}

// A std::string must not be built from a null pointer, so a community the caller leaves out
// becomes an empty one.
std::string TextOrEmpty(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// The handle is zeroed before the other arguments are checked, so a refused call leaves 0 there
// and not an old value. The operation given here is only the first one; SetOperation can change it
// later.
int OpenSession(const char* writeCommunity, const char* readCommunity, int operation, int family,
                int requestNumber, int32_t* handle) {
    if (handle == nullptr) return 0;
    *handle = 0;
    if (!ValidOperation(operation) || (family != SNMP_FAMILY_IPV4 && family != SNMP_FAMILY_IPX)) return 0;
    EnsureNetSnmpReady();
    auto session = std::make_shared<BrokerSession>();
    session->writeCommunity = TextOrEmpty(writeCommunity);
    session->readCommunity = TextOrEmpty(readCommunity);
    session->operation = operation;
    session->family = family;
    session->requestNumber = requestNumber;
    *handle = RegisterSession(std::move(session));
    return 1;
}

// Runs `action` on the session under its lock; `missing` when the handle is unknown.
template <typename Action>
int WithSession(int32_t handle, int missing, Action action) {
    // The pointer is declared before the lock, so at the end the mutex is released first and the
    // session let go after it. The lock lasts for the whole action: a Load that is still waiting
    // for its agent holds back every other call on that session, but none on another one.
    SessionPtr session = FindSession(handle);
    if (!session) return missing;
    std::lock_guard<std::mutex> lock(session->mutex);
    return action(*session);
}

// Replaces the whole list or nothing: a refused call leaves the earlier request and its answer as
// they were. On success the result is the number of entries now held.
int ReplaceRequest(const OidMessEntry* entries, int count, int32_t handle) {
    if (entries == nullptr || count <= 0 || count > kMaxEntriesPerRequest) return 0;
    return WithSession(handle, 0, [&](BrokerSession& session) {
        session.request.assign(entries, entries + count);
        // The answer belongs to the entries just replaced, so it goes with them; otherwise an
        // index could be read against the wrong request.
        session.ForgetAnswer();
        return count;
    });
}

int RunLoad(int32_t handle, bool singleAttempt) {
    return WithSession(handle, SNMP_RESULT_NOT_PREPARED, [&](BrokerSession& session) {
        int result = RunRequest(session, singleAttempt);
        // Traced while the lock is still held, so address, version and entry count are those the
        // request ran with. Failed requests are traced too, unknown handles are not.
        TraceRequest(session.address, session.version, session.operation, session.request.size(), result);
        return result;
    });
}

// True when the answer's entry `index` was copied to `entry`.
bool CopyAnswer(int index, OidMessEntry* entry, int32_t handle) {
    if (entry == nullptr || index < 0) return false;
    return WithSession(handle, 0, [&](BrokerSession& session) {
        // Indexes count from 0. On any failure the caller's entry stays untouched, which GetValue
        // relies on when it tests the result before it reads the entry.
        if (!session.answered || static_cast<size_t>(index) >= session.answers.size()) return 0;
        *entry = session.answers[static_cast<size_t>(index)];
        return 1;
    }) != 0;
}

bool CopyAnswers(OidMessEntry* entries, int count, int32_t handle) {
    if (entries == nullptr || count <= 0) return false;
    return WithSession(handle, 0, [&](BrokerSession& session) {
        // All or nothing: with three answers, a count of 2 copies the first two, while a count of
        // 4 copies none.
        if (!session.answered || static_cast<size_t>(count) > session.answers.size()) return 0;
        std::memcpy(entries, session.answers.data(), sizeof(OidMessEntry) * static_cast<size_t>(count));
        return 1;
    }) != 0;
}

// Waits of 0 to 60 are seconds (0: the default second); larger values are milliseconds, which
// is what a wait like 200 can only mean.
int WaitMilliseconds(int wait) {
    // Worked through: -5 and 0 give 1000, 5 gives 5000, 60 gives 60000, and 200 stays 200. The
    // values 61 to 99 are raised to 100, the shortest wait this can give.
    if (wait <= 0) return 1000;
    if (wait <= 60) return wait * 1000;
    return wait < 100 ? 100 : wait;
}

}  // namespace

extern "C" {

int WinsockStart(void) {
    StartSockets();
    return 1;
}

int WinsockClose(void) {
    StopSockets();
    return 0;
}

int WinSNMPStartupMG(void) {
    StartV3();
    return 1;
}

int WinSNMPCleanupMG(void) {
    StopV3();
    return 1;
}

int Init(const char* community, int operation, int family, int requestNumber, int32_t* session) {
    return OpenSession(community, community, operation, family, requestNumber, session);
}

int Init2(const char* writeCommunity, const char* readCommunity, int operation, int family, int requestNumber,
          int32_t* session) {
    return OpenSession(writeCommunity, readCommunity, operation, family, requestNumber, session);
}

int Quit(int32_t session) { return ForgetSession(session) ? 1 : 0; }

int SetAddress(const char* address, int32_t session) {
    // Only null and length are checked here; the text is stored as it is, so an unusable address
    // shows up when the request runs.
    if (address == nullptr || std::strlen(address) > 255) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        s.address = address;
        return 1;
    });
}

int SetWaitTime(int seconds, int retries, int32_t session) {
    return WithSession(session, 0, [&](BrokerSession& s) {
        s.waitMilliseconds = WaitMilliseconds(seconds);
        // Kept between 0 and 10, so -1 becomes 0 and 25 becomes 10; the call still succeeds.
        s.retries = retries < 0 ? 0 : (retries > 10 ? 10 : retries);
        return 1;
    });
}

int SetOperation(int operation, int32_t session) {
    if (!ValidOperation(operation)) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        s.operation = operation;
        return 1;
    });
}

int SetSNMPVersionMG(int version, int32_t session) {
    if (version < 0 || version > 3) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        // Version 0 is accepted and stored as 1.
        s.version = version == 0 ? 1 : version;
        return 1;
    });
}

int SetSNMPAuthMG(const SnmpV3Settings* settings, int32_t session) {
    if (settings == nullptr || !V3SettingsUsable(*settings)) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        // The settings are copied whole into the session. This does not switch the session to
        // version 3; SetSNMPVersionMG does that.
        s.v3 = *settings;
        s.haveV3Settings = true;
        return 1;
    });
}

int SetEngineIDMG(const uint8_t* engineId, int length, int32_t session) {
    // An SNMP engine ID has 5 to 32 bytes. Length 0 is allowed too, even with a null pointer, and
    // clears the ID given earlier.
    if (length < 0 || length > 32 || (length > 0 && (engineId == nullptr || length < 5))) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        s.givenEngineId.assign(engineId, engineId + length);
        return 1;
    });
}

// On entry `length` holds the room in the buffer, on success the size of the ID; a failed call
// leaves it unchanged. The ID returned is the learnt one, not the one set with SetEngineIDMG.
int GetEngineIDMG(uint8_t* engineId, int* length, int32_t session) {
    if (engineId == nullptr || length == nullptr) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        if (s.learntEngineId.empty() || static_cast<size_t>(*length) < s.learntEngineId.size()) return 0;
        std::memcpy(engineId, s.learntEngineId.data(), s.learntEngineId.size());
        *length = static_cast<int>(s.learntEngineId.size());
        return 1;
    });
}

int SetOidMess(const OidMessEntry* entries, int count, int32_t session) {
    return ReplaceRequest(entries, count, session);
}

int SetOidMessMG(const OidMessEntry* entries, int count, int32_t session) {
    return ReplaceRequest(entries, count, session);
}

// Builds a request entry by entry and returns the new count, so 0 can only mean that nothing was
// added.
int AddOidMessMG(const OidMessEntry* entry, int32_t session) {
    if (entry == nullptr) return 0;
    return WithSession(session, 0, [&](BrokerSession& s) {
        if (s.request.size() >= static_cast<size_t>(kMaxEntriesPerRequest)) return 0;
        s.request.push_back(*entry);
        s.ForgetAnswer();
        return static_cast<int>(s.request.size());
    });
}

int OidMessClear(int32_t session) {
    return WithSession(session, 0, [&](BrokerSession& s) {
        s.request.clear();
        s.ForgetAnswer();
        return 1;
    });
}

int Load(int32_t session) { return RunLoad(session, false); }

int LoadMG(int32_t session) { return RunLoad(session, false); }

int QuickLoad(int32_t session) { return RunLoad(session, true); }

// Returns 0 on success and 1 on failure, like GetValueEx and GetValuesEx but the reverse of their
// MG forms, which return 1 on success.
int GetValue(int index, char* text, int size, int32_t session) {
    OidMessEntry entry;
    if (text == nullptr || size <= 0 || !CopyAnswer(index, &entry, session)) return 1;
    std::string value;
    switch (entry.type) {
    case SNMP_TYPE_INTEGER:
        value = std::to_string(entry.number);
        break;
    case SNMP_TYPE_COUNTER32:
    case SNMP_TYPE_GAUGE32:
    case SNMP_TYPE_TIMETICKS:
        // These types are unsigned: a number held as -1 must print as 4294967295.
        value = std::to_string(static_cast<uint32_t>(entry.number));
        break;
    default: {
        // For the other types `number` is the length of `value` in bytes. It is held between 0 and
        // the array's size, so the copy cannot run past the entry.
        size_t length = entry.number < 0 ? 0 : static_cast<size_t>(entry.number);
        if (length > sizeof(entry.value)) length = sizeof(entry.value);
        value.assign(reinterpret_cast<const char*>(entry.value), length);
    }
    }
    // Cuts the text to size - 1 characters and always ends it. The %s also stops at the first zero
    // byte, so binary values are better read whole with GetValueEx.
    std::snprintf(text, static_cast<size_t>(size), "%s", value.c_str());
    return 0;
}

int GetValueEx(int index, OidMessEntry* entry, int32_t session) { return CopyAnswer(index, entry, session) ? 0 : 1; }

int GetValuesEx(OidMessEntry* entries, int count, int32_t session) {
    return CopyAnswers(entries, count, session) ? 0 : 1;
}

int GetValueExMG(int index, OidMessEntry* entry, int32_t session) { return CopyAnswer(index, entry, session) ? 1 : 0; }

int GetValuesExMG(OidMessEntry* entries, int count, int32_t session) {
    return CopyAnswers(entries, count, session) ? 1 : 0;
}

// An unknown handle gives 0 as well, so 0 alone does not prove that the session exists.
int GetError_Sts(int32_t session) {
    return WithSession(session, 0, [](BrokerSession& s) { return s.errorStatus; });
}

int GetError_Idx(int32_t session) {
    return WithSession(session, 0, [](BrokerSession& s) { return s.errorIndex; });
}

int BroadCastLoad(const char* address, int seconds, int32_t session) {
    // The wait goes to RunBroadcast as given; WaitMilliseconds is not applied to it here.
    return WithSession(session, SNMP_RESULT_NOT_PREPARED,
                       [&](BrokerSession& s) { return RunBroadcast(s, address, nullptr, seconds); });
}

int BroadCastLoadBind(const char* address, const char* localAddress, int seconds, int32_t session) {
    return WithSession(session, SNMP_RESULT_NOT_PREPARED,
                       [&](BrokerSession& s) { return RunBroadcast(s, address, localAddress, seconds); });
}

int GetBroadCastSize(int32_t session) {
    return WithSession(session, 0, [](BrokerSession& s) { return static_cast<int>(s.broadcast.size()); });
}

// Reads one binding of one device: `answer` picks the reply, `index` the binding within it, both
// from 0. Returns 0 on success. `fromAddress` may be null; otherwise it needs room for 16
// characters, a dotted address of up to 15 and its end mark.
int GetBroadCastValue(int answer, int index, char* fromAddress, OidMessEntry* entry, int32_t session) {
    if (entry == nullptr || answer < 0 || index < 0) return 1;
    return WithSession(session, 1, [&](BrokerSession& s) {
        if (static_cast<size_t>(answer) >= s.broadcast.size()) return 1;
        const BroadcastAnswer& found = s.broadcast[static_cast<size_t>(answer)];
        if (static_cast<size_t>(index) >= found.bindings.size()) return 1;
        *entry = found.bindings[static_cast<size_t>(index)];
        if (fromAddress != nullptr) std::snprintf(fromAddress, 16, "%s", found.from.c_str());
        return 0;
    });
}

int GetMyIPAddress(char* address, int size) {
    if (address == nullptr || size <= 0) return 0;
    std::string text = FirstLocalIpv4Address();
    // The end mark needs room too: a text of nine characters fits a size of 10 but not of 9, and a
    // text that does not fit is not copied at all.
    if (text.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(address, text.c_str(), text.size() + 1);
    return 1;
}

int StartLog(const char* path) { return OpenTrace(path) ? 1 : 0; }

int EndLog(void) {
    CloseTrace();
    return 1;
}

}  // extern "C"
