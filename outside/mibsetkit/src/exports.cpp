// The OEM MIB library's entry points: each forwards to snmpbroker's entry point of the same
// name. Without snmpbroker a session cannot be opened and a request gets no answer.
#define MIBSETKIT_API __attribute__((visibility("default")))

#include "mibsetkit/mibsetkit.h"

#include "broker_link.h"

using mibsetkit::Broker;

extern "C" {

int WinsockStart(void) { return Broker() ? Broker()->winsockStart() : 0; }

int WinsockClose(void) { return Broker() ? Broker()->winsockClose() : 0; }

int Init(const char* community, int operation, int family, int requestNumber, int32_t* session) {
    if (Broker() == nullptr) {
        if (session != nullptr) *session = 0;
        return 0;
    }
    return Broker()->init(community, operation, family, requestNumber, session);
}

int SetAddress(const char* address, int32_t session) { return Broker() ? Broker()->setAddress(address, session) : 0; }

int SetWaitTime(int seconds, int retries, int32_t session) {
    return Broker() ? Broker()->setWaitTime(seconds, retries, session) : 0;
}

int SetOidMess(const OidMessEntry* entries, int count, int32_t session) {
    return Broker() ? Broker()->setOidMess(entries, count, session) : 0;
}

int Load(int32_t session) { return Broker() ? Broker()->load(session) : SNMP_RESULT_NO_ANSWER; }

int OidMessClear(int32_t session) { return Broker() ? Broker()->oidMessClear(session) : 0; }

int Quit(int32_t session) { return Broker() ? Broker()->quit(session) : 0; }

}  // extern "C"
