// snmpbroker GETs against net-snmp's snmpget program: the same three objects from the same
// simulated devices. The program starts a fleet of its own (20 devices from 127.0.30.1 in five
// agent processes, so that it does not wait for the test fleet) and stops it at the end.
//
//   build/bench/snmpbroker_bench [benchmark options]
#include "snmpbroker/snmpbroker.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// Declared outside the unnamed namespace, where it would name a different variable instead of the
// C library's environment.
extern char** environ;

namespace {

constexpr int kDevices = 20;
const char* const kObjects[] = {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.5.0",
                                "1.3.6.1.2.1.2.2.1.6.1"};

std::string DeviceAddress(int index) { return "127.0.30." + std::to_string(1 + index % kDevices); }

// Start and stop must name the same folder, as it is how fleet-stop is told which fleet to end.
std::string FleetState() { return std::string(PELORIN_BINARY_DIR) + "/bench-fleet"; }

struct Broker {
    void* module;
    Init2Fn Init2;
    SetAddressFn SetAddress;
    SetWaitTimeFn SetWaitTime;
    SetSNMPVersionMGFn SetSNMPVersionMG;
    SetSNMPAuthMGFn SetSNMPAuthMG;
    SetOidMessFn SetOidMess;
    LoadFn Load;
    GetValueExFn GetValueEx;
    QuitFn Quit;

    Broker() {
        module = dlopen((std::string(PELORIN_STAGE_DIR) + "/snmpbroker.so").c_str(), RTLD_NOW);
        // Without the library there is nothing to measure, so the load error ends the run as an
        // exception.
        if (module == nullptr) throw std::runtime_error(dlerror());
        Init2 = reinterpret_cast<Init2Fn>(dlsym(module, "Init2"));
        SetAddress = reinterpret_cast<SetAddressFn>(dlsym(module, "SetAddress"));
        SetWaitTime = reinterpret_cast<SetWaitTimeFn>(dlsym(module, "SetWaitTime"));
        SetSNMPVersionMG = reinterpret_cast<SetSNMPVersionMGFn>(dlsym(module, "SetSNMPVersionMG"));
        SetSNMPAuthMG = reinterpret_cast<SetSNMPAuthMGFn>(dlsym(module, "SetSNMPAuthMG"));
        SetOidMess = reinterpret_cast<SetOidMessFn>(dlsym(module, "SetOidMess"));
        Load = reinterpret_cast<LoadFn>(dlsym(module, "Load"));
        GetValueEx = reinterpret_cast<GetValueExFn>(dlsym(module, "GetValueEx"));
        Quit = reinterpret_cast<QuitFn>(dlsym(module, "Quit"));
    }
};

// The static is built on the first call, and the language makes other threads wait for it, so all
// 50 threads share one loaded library.
Broker& TheBroker() {
    static Broker broker;
    return broker;
}

// The lengths count the secrets' characters without a terminator, 12 for each. User, secrets and
// algorithms must match the snmpget arguments below, or the two sides would not be doing the same
// work.
SnmpV3Settings ShaProfile() {
    SnmpV3Settings s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.userName, "pelorin-sha");
    s.authAlgorithm = SNMPV3_AUTH_SHA1;
    s.authSecretLength = 12;
    std::memcpy(s.authSecret, "pelorin-auth", 12);
    s.privacy = SNMPV3_PRIV_AES128;
    s.privSecretLength = 12;
    std::memcpy(s.privSecret, "pelorin-priv", 12);
    return s;
}

// One session, one request of the three objects, the answers read back, the session closed:
// what a caller does per device.
bool BrokerGet(int version, int device) {
    // The version must be set before Load sends the request, and version 3 also needs its user
    // profile. Any failure shows up in the result of Load or GetValueEx; the setters' results are
    // not looked at.
    Broker& b = TheBroker();
    static const SnmpV3Settings profile = ShaProfile();
    int32_t session = 0;
    b.Init2("galvoset", "henzor", SNMP_OP_GET, SNMP_FAMILY_IPV4, 200, &session);
    b.SetAddress(DeviceAddress(device).c_str(), session);
    b.SetWaitTime(2, 0, session);
    b.SetSNMPVersionMG(version, session);
    if (version == 3) b.SetSNMPAuthMG(&profile, session);
    OidMessEntry entries[3];
    std::memset(entries, 0, sizeof(entries));
    for (int i = 0; i < 3; ++i) {
        std::strcpy(entries[i].oid, kObjects[i]);
        entries[i].type = SNMP_TYPE_NULL;
    }
    b.SetOidMess(entries, 3, session);
    bool ok = b.Load(session) == 0;
    // Reading stops at the first value that fails, but Quit below runs either way, so a failed
    // request does not leave its session open.
    for (int i = 0; ok && i < 3; ++i) ok = b.GetValueEx(i, &entries[i], session) == 0;
    b.Quit(session);
    return ok;
}

// Runs one snmpget process per request, so its time includes starting and ending the program. It
// succeeds only if the process exits by itself with status 0.
bool SnmpgetProcess(int version, int device) {
    // Two seconds and no retries, the same limits BrokerGet sets with SetWaitTime(2, 0).
    std::vector<std::string> args = {"snmpget", "-Oqv", "-t", "2", "-r", "0"};
    if (version == 3) {
        for (const char* a : {"-v3", "-l", "authPriv", "-u", "pelorin-sha", "-a", "SHA", "-A", "pelorin-auth",
                              "-x", "AES", "-X", "pelorin-priv"})
            args.push_back(a);
    } else {
        for (const char* a : {"-v2c", "-c", "henzor"}) args.push_back(a);
    }
    args.push_back(DeviceAddress(device));
    for (const char* object : kObjects) args.push_back(object);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore not change or go away
    // before the spawn. The list has to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The answers are discarded so that they do not mix with the benchmark's report on the same
    // output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns an error number on failure, in which
    // case there is no child to wait for.
    int spawned = posix_spawnp(&pid, "snmpget", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // Waiting also reaps the child; without it each iteration would leave a zombie process.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The request function is a template argument, so both sides run through the same loop. The
// library calls this once per thread, which gives each thread its own failure count and device
// number.
template <bool (*Get)(int, int)>
void RunGets(benchmark::State& state, int version) {
    std::atomic<int> failures{0};
    int device = static_cast<int>(state.thread_index());
    for (auto _ : state) {
        if (!Get(version, device)) failures++;
        // Stepping by the thread count keeps the threads' numbers apart. Thread 7 of 50 takes 7,
        // 57, 107, which wrap to the addresses ending in 8, 18 and 8; a single thread walks
        // through all 20 devices.
        device += static_cast<int>(state.threads());
    }
    state.SetItemsProcessed(state.iterations());
    // The library adds up the counters of all threads, so the report shows the total. Failed
    // requests still count as items, so a rate means little unless this is 0.
    state.counters["failures"] = failures.load();
}

void BM_BrokerGetV2c(benchmark::State& state) { RunGets<BrokerGet>(state, 2); }
void BM_SnmpgetV2c(benchmark::State& state) { RunGets<SnmpgetProcess>(state, 2); }
void BM_BrokerGetV3(benchmark::State& state) { RunGets<BrokerGet>(state, 3); }
void BM_SnmpgetV3(benchmark::State& state) { RunGets<SnmpgetProcess>(state, 3); }

// Wall-clock time is needed for a fair comparison: snmpget's work happens in a child process, and
// both sides spend time waiting for the network, neither of which shows in the thread's own CPU
// time.
BENCHMARK(BM_BrokerGetV2c)->UseRealTime();
BENCHMARK(BM_SnmpgetV2c)->UseRealTime();
BENCHMARK(BM_BrokerGetV3)->UseRealTime();
BENCHMARK(BM_SnmpgetV3)->UseRealTime();
// Fifty threads on 20 devices means that several requests reach the same device at once.
BENCHMARK(BM_BrokerGetV2c)->Threads(50)->UseRealTime();
BENCHMARK(BM_SnmpgetV2c)->Threads(50)->UseRealTime();
BENCHMARK(BM_BrokerGetV3)->Threads(50)->UseRealTime();

int RunScript(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
    const std::string sim = std::string(PELORIN_SOURCE_DIR) + "/sim";
    // Twenty devices at four per process make the five agent processes. The benchmarks need the
    // fleet running, so a failed start ends the program with 1 before anything is measured.
    if (RunScript(sim + "/fleet-start --state " + FleetState() + " --count " + std::to_string(kDevices) +
                  " --base 127.0.30.1 --per-process 4") != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Stops the fleet only after the last benchmark has run; its result does not change the exit
    // status.
    RunScript(sim + "/fleet-stop --state " + FleetState());
    return 0;
}
