// The exports of the asynchronous request pools; the work is done in request_pool.cpp.
#define SNMPBROKER_API __attribute__((visibility("default")))

#include "snmpbroker/snmpbroker.h"

#include "common/export_guard.h"
#include "library_state.h"
#include "request_pool.h"

using namespace snmpbroker;

namespace {

// The table's own lock is released when FindPool returns, so only the pool's mutex is held during
// the action. An AsyncNext that waits 500 ms therefore delays an AsyncGet on the same pool, but
// not on others. The pointer outlives the lock and keeps the pool alive if AsyncClose removes the
// handle meanwhile.
template <typename Action>
int WithPool(int32_t handle, int missing, Action action) {
    return common::GuardExport(missing, [&] {
        std::shared_ptr<RequestPool> pool = FindPool(handle);
        if (!pool) return missing;
        std::lock_guard<std::mutex> lock(pool->Mutex());
        return action(*pool);
    });
}

}  // namespace

extern "C" {

int32_t AsyncOpen(int maxInFlight, int waitMilliseconds, int retries) {
    return common::GuardExport(int32_t{0}, [&] {
        EnsureNetSnmpReady();
        auto pool = std::make_shared<RequestPool>(maxInFlight, waitMilliseconds, retries);
        // RegisterPool hands out handles from 1 upwards, so 0 is free to mean failure. An unusable
        // pool is destroyed here and its sockets closed.
        return pool->Usable() ? RegisterPool(std::move(pool)) : int32_t{0};
    });
}

int AsyncGet(int32_t pool, const char* address, int version, const char* community,
             const OidMessEntry* entries, int count, uint64_t tag) {
    return WithPool(pool, 0, [&](RequestPool& p) { return p.Get(address, version, community, entries, count, tag); });
}

int AsyncProbeEngine(int32_t pool, const char* address, uint64_t tag) {
    return WithPool(pool, 0, [&](RequestPool& p) { return p.ProbeEngine(address, tag); });
}

int AsyncBroadcast(int32_t pool, const char* address, const char* community, const OidMessEntry* entries,
                   int count, uint64_t tag) {
    return WithPool(pool, 0, [&](RequestPool& p) { return p.Broadcast(address, community, entries, count, tag); });
}

int AsyncNext(int32_t pool, int waitMilliseconds, AsyncCompletion* done, OidMessEntry* entries, int capacity) {
    if (done == nullptr) return 0;
    return WithPool(pool, 0, [&](RequestPool& p) { return p.Next(waitMilliseconds, done, entries, capacity); });
}

int AsyncPending(int32_t pool) {
    // The fallback is -1 because 0 is a normal count of an idle pool.
    return WithPool(pool, -1, [&](RequestPool& p) { return p.InFlight(); });
}

int AsyncClose(int32_t pool) {
    // Needs no pool lock: a call still running keeps its own reference, and the sockets close when
    // it ends.
    return common::GuardExport(0, [&] { return ForgetPool(pool) ? 1 : 0; });
}

}  // extern "C"
