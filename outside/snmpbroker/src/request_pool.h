// Asynchronous requests: SNMPv1/v2c GETs, SNMPv3 engine probes and broadcasts, many of them
// in flight at once on a few non-blocking sockets of one pool. Each request gets the pool's
// wait (and retries) from the moment it is sent; answers are matched to their requests by
// request id, socket and agent address, and handed out one by one as they arrive.
//
// A pool is used by one thread at a time (the exports lock it); it keeps nothing between
// requests but the answers not yet handed out.
#pragma once

#include "snmpbroker/snmpbroker.h"

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace snmpbroker {

class RequestPool {
 public:
    // At most 16 sockets, each carrying at most this many requests, so that the answers of
    // all of them fit into its receive buffer.
    static constexpr int kRequestsPerSocket = 512;
    static constexpr int kMaxInFlight = 65536;

    RequestPool(int maxInFlight, int waitMilliseconds, int retries);
    ~RequestPool();
    RequestPool(const RequestPool&) = delete;
    RequestPool& operator=(const RequestPool&) = delete;

    bool Usable() const { return !sockets_.empty(); }
    std::mutex& Mutex() { return mutex_; }

    // 1 when taken (a request that cannot be prepared or sent completes at once with its
    // result), 0 when the pool is full or the arguments are unusable.
    int Get(const char* address, int version, const char* community, const OidMessEntry* entries,
            int count, uint64_t tag);
    int ProbeEngine(const char* address, uint64_t tag);
    int Broadcast(const char* address, const char* community, const OidMessEntry* entries, int count,
                  uint64_t tag);

    // The next completion within waitMilliseconds: 1 and the completion (its first `capacity`
    // answer entries to `entries`), or 0 when none came.
    int Next(int waitMilliseconds, AsyncCompletion* done, OidMessEntry* entries, int capacity);

    int InFlight() const { return static_cast<int>(pending_.size()); }

 private:
    using Clock = std::chrono::steady_clock;
    enum class Kind { kGet, kEngineProbe, kBroadcast };

    struct Pending {
        Kind kind = Kind::kGet;
        uint64_t tag = 0;
        size_t socket = 0;
        sockaddr_in agent{};
        std::vector<uint8_t> message;
        size_t requested = 0;       // entries asked
        int attemptsLeft = 0;
        int answers = 0;            // broadcast answers so far
        Clock::time_point deadline;
    };
    struct Completion {
        AsyncCompletion head{};
        std::vector<OidMessEntry> entries;
    };

    bool Admit(const char* address, sockaddr_in* agent) const;
    uint32_t NextId();
    int Start(uint32_t id, Pending pending);
    bool Send(const Pending& pending);
    void Complete(uint64_t tag, int result, const sockaddr_in* from, bool final,
                  std::vector<OidMessEntry> entries = {}, int errorIndex = 0);
    void Drain();
    void Receive(size_t socket, const uint8_t* data, size_t size, const sockaddr_in& from);
    void ReceiveEngineReport(uint32_t id, const uint8_t* data, size_t size, const sockaddr_in& from);
    void Expire(Clock::time_point now);
    int BroadcastSocket();

    std::mutex mutex_;
    int maxInFlight_;
    std::chrono::milliseconds wait_;
    int retries_;
    std::vector<int> sockets_;            // unicast requests
    int broadcastSocket_ = -1;            // opened at the first broadcast (SO_BROADCAST)
    uint32_t nextId_;
    std::unordered_map<uint32_t, Pending> pending_;
    // Deadlines in the order they were set; every request has the same wait, so the front is
    // always the earliest. An entry whose request is gone or was re-sent is passed over.
    std::deque<std::pair<Clock::time_point, uint32_t>> deadlines_;
    std::deque<Completion> completed_;
};

// The pool table behind the handles of the exports.
int32_t RegisterPool(std::shared_ptr<RequestPool> pool);
std::shared_ptr<RequestPool> FindPool(int32_t handle);
bool ForgetPool(int32_t handle);

}  // namespace snmpbroker
