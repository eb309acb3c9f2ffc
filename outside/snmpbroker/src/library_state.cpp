#include "library_state.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace snmpbroker {
namespace {

std::atomic<int> socketUsers{0};
std::atomic<int> v3Users{0};

int Decrement(std::atomic<int>& counter) {
    int current = counter.load();
    while (current > 0 && !counter.compare_exchange_weak(current, current - 1)) {
    }
    return current > 0 ? current - 1 : 0;
}

}  // namespace

void EnsureNetSnmpReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The library must not read the host's snmp.conf, MIB files or persistent state:
        // all OIDs here are numeric and every setting comes from the caller.
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIBDIRS, "/nonexistent");
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 0);
        // The MIB folder above holds no modules, so none loads. The process environment is
        // left alone: the host's other threads read it at any time, and a variable added
        // here (setenv) may move the array they are reading.
        // Without a handler of its own the library falls back to stderr for its start-up
        // notes (the MIB path, every module it cannot find): a handler that drops them
        // keeps the programs' normal runs quiet.
        snmp_disable_log();
        netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
        init_snmp("snmpbroker");
    });
}

int StartSockets() {
    EnsureNetSnmpReady();
    return ++socketUsers;
}

int StopSockets() { return Decrement(socketUsers); }

int StartV3() {
    EnsureNetSnmpReady();
    return ++v3Users;
}

int StopV3() { return Decrement(v3Users); }

int AgentPort() {
    const char* text = std::getenv("PELORIN_SNMP_PORT");
    if (text != nullptr) {
        char* end = nullptr;
        long port = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && port > 0 && port < 65536) return static_cast<int>(port);
    }
    return 161;
}

}  // namespace snmpbroker
