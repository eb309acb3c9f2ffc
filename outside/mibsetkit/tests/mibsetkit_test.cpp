// mibsetkit loaded by name as the parameter tool loads it, against the simulated fleet.
#include "snmpbroker/snmpbroker.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/maker_identity.h"
#include "testsupport/fleet.h"

namespace {

// Owns the loaded library and its nine entry points. The pointers are valid only while this object
// lives, as the destructor unloads the library.
struct MibSetKit {
    void* module = nullptr;
    WinsockStartFn WinsockStart = nullptr;
    WinsockCloseFn WinsockClose = nullptr;
    InitFn Init = nullptr;
    SetAddressFn SetAddress = nullptr;
    SetWaitTimeFn SetWaitTime = nullptr;
    SetOidMessFn SetOidMess = nullptr;
    LoadFn Load = nullptr;
    OidMessClearFn OidMessClear = nullptr;
    QuitFn Quit = nullptr;

    // A failed load leaves every pointer null, so Complete() is false and a test can stop before
    // calling through one.
    MibSetKit() {
        module = dlopen((std::string(PELORIN_STAGE_DIR) + "/mibsetkit.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) return;
        Bind("WinsockStart", WinsockStart);
        Bind("WinsockClose", WinsockClose);
        Bind("Init", Init);
        Bind("SetAddress", SetAddress);
        Bind("SetWaitTime", SetWaitTime);
        Bind("SetOidMess", SetOidMess);
        Bind("Load", Load);
        Bind("OidMessClear", OidMessClear);
        Bind("Quit", Quit);
    }
    ~MibSetKit() {
        if (module != nullptr) dlclose(module);
    }
    template <typename Fn>
    void Bind(const char* name, Fn& out) {
        out = reinterpret_cast<Fn>(dlsym(module, name));
    }
    bool Complete() const {
        return WinsockStart && WinsockClose && Init && SetAddress && SetWaitTime && SetOidMess && Load &&
               OidMessClear && Quit;
    }
};

// Builds an entry in one of two forms. With a value, number is the count of bytes copied, which
// must fit the value field; without one, number itself is the integer to send, or 0 for a read.
// The zeroed entry and the size less one in strncpy keep the OID terminated.
OidMessEntry Entry(const char* oid, int type, const void* value, int number) {
    OidMessEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    std::strncpy(entry.oid, oid, sizeof(entry.oid) - 1);
    entry.type = type;
    entry.number = number;
    if (value != nullptr) std::memcpy(entry.value, value, static_cast<size_t>(number));
    return entry;
}

TEST(MibSetKit, ExportsTheNineNamesOnly) {
    MibSetKit kit;
    ASSERT_NE(kit.module, nullptr) << dlerror();
    EXPECT_TRUE(kit.Complete());
    // A name outside the nine must not be found through this library's handle.
    EXPECT_EQ(dlsym(kit.module, "LoadMG"), nullptr);
}

TEST(MibSetKit, WritesThroughTheBroker) {
    MibSetKit kit;
    ASSERT_TRUE(kit.Complete());
    // The forwarder returns 0 when the broker cannot be loaded, so 1 also shows that the link is
    // up.
    ASSERT_EQ(kit.WinsockStart(), 1);
    // The OEM write path: one SET session with the community bytes, address family IPv4.
    int32_t session = 0;
    ASSERT_EQ(kit.Init("galvoset", SNMP_OP_SET, SNMP_FAMILY_IPV4, 200, &session), 1);
    ASSERT_NE(session, 0);
    kit.SetWaitTime(1, 0, session);
    kit.SetAddress(testfleet::AddressOf(3), session);
    const uint8_t gateway[4] = {10, 0, 0, 254};
    OidMessEntry entries[] = {
        Entry("1.3.6.1.4.1.3791.2.3.4.5.2.5.0", SNMP_TYPE_IPADDRESS, gateway, 4),
        // The print server takes the write only with its guard number.
        Entry(kPrintServerGuardOid, SNMP_TYPE_INTEGER, nullptr, kPrintServerGuardNumber),
    };
    // The result is the number of entries taken, here the gateway and its guard together in one
    // request.
    ASSERT_EQ(kit.SetOidMess(entries, 2, session), 2);
    EXPECT_EQ(kit.Load(session), 0);
    EXPECT_EQ(kit.OidMessClear(session), 1);
    EXPECT_EQ(kit.Quit(session), 1);

    // Reads the same object back in a new session, since the first was fixed to SET when opened
    // and has been closed. The GET uses the other community.
    ASSERT_EQ(kit.Init("henzor", SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session), 1);
    kit.SetAddress(testfleet::AddressOf(3), session);
    OidMessEntry read = Entry("1.3.6.1.4.1.3791.2.3.4.5.2.5.0", SNMP_TYPE_NULL, nullptr, 0);
    kit.SetOidMess(&read, 1, session);
    EXPECT_EQ(kit.Load(session), 0);
    kit.Quit(session);

    // The broker is the same library the program binds itself: its answer is there.
    void* broker = dlopen((std::string(PELORIN_STAGE_DIR) + "/snmpbroker.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD yields a handle only for a library already in the process, so a non-null result
    // shows that mibsetkit loaded this very file. The call still adds a reference, which the
    // dlclose gives back.
    ASSERT_NE(broker, nullptr);
    dlclose(broker);
    kit.WinsockClose();
}

// No answer is a result of Load, not of the calls before it: a session opens for both families,
// and only the request ends with -1.
TEST(MibSetKit, SilentDeviceAndIpx) {
    MibSetKit kit;
    ASSERT_TRUE(kit.Complete());
    for (int family : {SNMP_FAMILY_IPV4, SNMP_FAMILY_IPX}) {
        int32_t session = 0;
        // A missing broker would give 0 here, so the -1 further down comes from the broker and not
        // from mibsetkit's own fallback.
        ASSERT_EQ(kit.Init("galvoset", SNMP_OP_SET, family, 200, &session), 1);
        // One second and no retries keep the wait for the silent device short.
        kit.SetWaitTime(1, 0, session);
        kit.SetAddress(family == SNMP_FAMILY_IPV4 ? testfleet::SilentAddress() : "00000001:021CE00009C7", session);
        OidMessEntry entry = Entry("1.3.6.1.4.1.3791.2.3.4.2.3.0", SNMP_TYPE_INTEGER, nullptr, 1);
        kit.SetOidMess(&entry, 1, session);
        EXPECT_EQ(kit.Load(session), -1);
        kit.Quit(session);
    }
}

}  // namespace
