// The tests reach snmpbroker.so the way every deliverable does: loaded by name from the stage
// folder, each export looked up by name.
#pragma once

#include "snmpbroker/snmpbroker.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// Loads the broker library and exposes its C functions as members that are called like methods.
// The export list is written once as a macro that applies X to each name; BrokerBinding expands it
// twice, first to declare one function pointer per name, then to fill each from dlsym.
// Construction either binds the whole list or throws, so a test never calls through a null
// pointer.
#define SNMPBROKER_EXPORTS(X)                                                                            \
    X(WinsockStart) X(WinsockClose) X(WinSNMPStartupMG) X(WinSNMPCleanupMG) X(Init) X(Init2) X(Quit)      \
    X(SetAddress) X(SetWaitTime) X(SetOperation) X(SetSNMPVersionMG) X(SetSNMPAuthMG) X(SetEngineIDMG)    \
    X(GetEngineIDMG) X(SetOidMess) X(SetOidMessMG) X(AddOidMessMG) X(OidMessClear) X(Load) X(LoadMG)      \
    X(QuickLoad) X(GetValue) X(GetValueEx) X(GetValuesEx) X(GetValueExMG) X(GetValuesExMG) X(GetError_Sts) \
    X(GetError_Idx) X(BroadCastLoad) X(BroadCastLoadBind) X(GetBroadCastSize) X(GetBroadCastValue)       \
    X(GetMyIPAddress) X(StartLog) X(EndLog) X(AsyncOpen) X(AsyncGet) X(AsyncProbeEngine) X(AsyncBroadcast)   \
    X(AsyncNext) X(AsyncPending) X(AsyncClose)

struct BrokerBinding {
    void* module = nullptr;
// Each listed name needs a function type called name plus Fn, so SetAddress is declared as
// SetAddressFn.
#define DECLARE_POINTER(name) name##Fn name = nullptr;
    SNMPBROKER_EXPORTS(DECLARE_POINTER)
#undef DECLARE_POINTER

    explicit BrokerBinding(const std::string& path = std::string(PELORIN_STAGE_DIR) + "/snmpbroker.so") {
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) throw std::runtime_error(dlerror());
#define BIND_POINTER(name)                                                        \
    name = reinterpret_cast<name##Fn>(dlsym(module, #name));                      \
    if (name == nullptr) throw std::runtime_error("missing export " #name);
        SNMPBROKER_EXPORTS(BIND_POINTER)
#undef BIND_POINTER
    }
    ~BrokerBinding() {
        // After this the pointers dangle, so sessions and pools have to be finished before the
        // binding goes out of scope.
        if (module != nullptr) dlclose(module);
    }
    // A copy would share the handle and close it a second time.
    BrokerBinding(const BrokerBinding&) = delete;
    BrokerBinding& operator=(const BrokerBinding&) = delete;
};
