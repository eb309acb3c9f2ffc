/*
 * Finds snmpbroker.so beside this library, loads it and binds its nine entry points into one
 * process-wide table. Broker() does this on its first call and afterwards hands out the same
 * table, or null if the load or one name failed.
 */
#include "broker_link.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace mibsetkit {
namespace {

// The folder this library was loaded from: snmpbroker.so lies beside it in the program folder.
std::string OwnFolder() {
    // dladdr names the library holding the given address, so the address must be of a function
    // compiled into this one.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

template <typename Fn>
bool Bind(void* module, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(dlsym(module, name));
    return out != nullptr;
}

bool LoadBroker(BrokerLink& link) {
    // Both libraries export the same names; RTLD_LOCAL keeps the broker's out of the global symbol
    // scope.
    void* module = dlopen((OwnFolder() + "/snmpbroker.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return false;
    bool complete = Bind(module, "WinsockStart", link.winsockStart) && Bind(module, "WinsockClose", link.winsockClose) &&
                    Bind(module, "Init", link.init) && Bind(module, "SetAddress", link.setAddress) &&
                    Bind(module, "SetWaitTime", link.setWaitTime) && Bind(module, "SetOidMess", link.setOidMess) &&
                    Bind(module, "Load", link.load) && Bind(module, "OidMessClear", link.oidMessClear) &&
                    Bind(module, "Quit", link.quit);
    // On success the handle stays open on purpose, since closing it would leave the bound pointers
    // dangling.
    if (!complete) dlclose(module);
    return complete;
}

}  // namespace

const BrokerLink* Broker() {
    static BrokerLink link;
    static bool loaded = false;
    static std::once_flag once;
    // A failure is remembered too: later calls return null without another try.
    std::call_once(once, [] { loaded = LoadBroker(link); });
    return loaded ? &link : nullptr;
}

}  // namespace mibsetkit
