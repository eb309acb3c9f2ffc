// snmpbroker.so, loaded once from the folder of this library and kept for the process.
#pragma once

#include "snmpbroker/snmpbroker.h"

namespace mibsetkit {

struct BrokerLink {
    WinsockStartFn winsockStart = nullptr;
    WinsockCloseFn winsockClose = nullptr;
    InitFn init = nullptr;
    SetAddressFn setAddress = nullptr;
    SetWaitTimeFn setWaitTime = nullptr;
    SetOidMessFn setOidMess = nullptr;
    LoadFn load = nullptr;
    OidMessClearFn oidMessClear = nullptr;
    QuitFn quit = nullptr;
};

// The bound entry points, or null when snmpbroker.so or one of its names is missing.
const BrokerLink* Broker();

}  // namespace mibsetkit
