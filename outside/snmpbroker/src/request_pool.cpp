/*
 * Runs many SNMP requests at once over a few non-blocking UDP sockets without a thread of its own:
 * Get, ProbeEngine and Broadcast send, while receiving, resending and timing out happen only
 * inside Next. A request waits in pending_ under its id, with an entry in deadlines_, until a
 * reply is matched or Expire gives up. Either way Complete queues the outcome in completed_, from
 * which Next hands it out. No method here takes the pool's mutex, so the caller must hold it. The
 * handle table at the end has a mutex of its own.
 */
#include "request_pool.h"

#include "ber.h"
#include "community_message.h"
#include "engine_discovery.h"
#include "library_state.h"
#include "request_runner.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>

namespace snmpbroker {
namespace {

constexpr int kMaxSockets = 16;
constexpr int kReceiveBufferBytes = 1 << 20;
// Reads per socket and call before the caller gets what arrived, so that one busy socket
// cannot hold up the others.
constexpr int kReadsPerDrain = 1024;

// Non-blocking mode is essential: Drain reads until recvfrom fails, and on a blocking socket that
// last read would hang. The buffer size is a wish only, so a refusal is not treated as an error.
int OpenSocket(bool broadcast) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int size = kReceiveBufferBytes;
    // As root the buffer may exceed the system's ceiling; otherwise the ceiling applies.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    if (broadcast) {
        int on = 1;
        // Without this option the system refuses to send to a broadcast address.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    return fd;
}

// Both sides are in network byte order, so they compare without conversion. The port counts too.
bool SameAgent(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::string AgentKey(const sockaddr_in& agent) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &agent.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(agent.sin_port));
}

// The message id of an SNMPv3 message, the request id of a community one.
bool MessageVersionAndId(const uint8_t* data, size_t size, uint32_t& version, uint32_t& id) {
    // An SNMP message is a sequence that starts with the version number; in version 3 a header
    // sequence follows, and its first field is the message id. For other versions `id` is left as
    // it was.
    ber::Reader message{data, size}, body{}, header{};
    if (!message.Next(0x30, body) || !body.Unsigned(version)) return false;
    if (version != 3) return true;   // community messages: the PDU says it
    return body.Next(0x30, header) && header.Unsigned(id);
}

}  // namespace

RequestPool::RequestPool(int maxInFlight, int waitMilliseconds, int retries)
    : maxInFlight_(std::clamp(maxInFlight, 1, kMaxInFlight)),
      wait_(std::max(waitMilliseconds, 1)),
      retries_(std::clamp(retries, 0, 10)) {
    static thread_local std::mt19937 random{std::random_device{}()};
    nextId_ = random() & 0x3FFFFFFF;
    // Rounds up, so one request beyond a full socket opens another, up to 16. If a socket cannot
    // be opened, the pool goes on with those it has.
    const int count = std::min(kMaxSockets, (maxInFlight_ + kRequestsPerSocket - 1) / kRequestsPerSocket);
    for (int i = 0; i < count; ++i) {
        const int fd = OpenSocket(false);
        if (fd < 0) break;
        sockets_.push_back(fd);
    }
}

RequestPool::~RequestPool() {
    for (int fd : sockets_) close(fd);
    if (broadcastSocket_ >= 0) close(broadcastSocket_);
}

// Counts only requests still in flight; outcomes waiting in completed_ take up no place. A false
// result makes the caller return 0, and no completion will follow.
bool RequestPool::Admit(const char* address, sockaddr_in* agent) const {
    if (address == nullptr || static_cast<int>(pending_.size()) >= maxInFlight_) return false;
    *agent = sockaddr_in{};
    agent->sin_family = AF_INET;
    agent->sin_port = htons(static_cast<uint16_t>(AgentPort()));
    // Dotted addresses only: a name lookup would stop every other request of the pool.
    return inet_pton(AF_INET, address, &agent->sin_addr) == 1;
}

uint32_t RequestPool::NextId() {
    // 30-bit ids that are not in flight; positive as SNMP request ids must be.
    do {
        // The mask wraps the count from 0x3FFFFFFF to 0, which the loop then skips. Since a reply
        // is matched by id alone at first, an id still in pending_ must not be given out twice.
        nextId_ = (nextId_ + 1) & 0x3FFFFFFF;
    } while (nextId_ == 0 || pending_.count(nextId_) != 0);
    return nextId_;
}

// Returns 0 when the request is refused outright. After 1 the outcome comes through Next under
// `tag`, even if encoding or sending has already failed.
int RequestPool::Get(const char* address, int version, const char* community,
                     const OidMessEntry* entries, int count, uint64_t tag) {
    Pending p;
    if (entries == nullptr || count <= 0 || count > 1000 || community == nullptr ||
        !Admit(address, &p.agent)) {
        return 0;
    }
    const uint32_t id = NextId();
    p.kind = Kind::kGet;
    p.tag = tag;
    p.requested = static_cast<size_t>(count);
    p.message = EncodeCommunityRequest(version == 2 ? 2 : 1, community, SNMP_OP_GET,
                                       std::vector<OidMessEntry>(entries, entries + count), id);
    if (p.message.empty()) {
        Complete(tag, SNMP_RESULT_NOT_PREPARED, nullptr, true);
        return 1;
    }
    return Start(id, std::move(p));
}

int RequestPool::ProbeEngine(const char* address, uint64_t tag) {
    Pending p;
    if (!Admit(address, &p.agent)) return 0;
    const uint32_t id = NextId();
    p.kind = Kind::kEngineProbe;
    p.tag = tag;
    // The same number serves as message id and request id; the report is matched by the message
    // id.
    p.message = BuildDiscoveryMessage(id, id);
    return Start(id, std::move(p));
}

int RequestPool::Broadcast(const char* address, const char* community, const OidMessEntry* entries,
                           int count, uint64_t tag) {
    Pending p;
    if (entries == nullptr || count <= 0 || count > 1000 || community == nullptr ||
        !Admit(address, &p.agent)) {
        return 0;
    }
    const uint32_t id = NextId();
    p.kind = Kind::kBroadcast;
    p.tag = tag;
    p.requested = static_cast<size_t>(count);
    // Broadcasts go out as version 1, whatever version the pool's other requests use.
    p.message = EncodeCommunityRequest(1, community, SNMP_OP_GET,
                                       std::vector<OidMessEntry>(entries, entries + count), id);
    if (p.message.empty()) {
        Complete(tag, SNMP_RESULT_NOT_PREPARED, nullptr, true);
        return 1;
    }
    return Start(id, std::move(p));
}

int RequestPool::BroadcastSocket() {
    // Opened with the first broadcast. After a failure the value stays negative, so the next
    // broadcast tries again.
    if (broadcastSocket_ < 0) broadcastSocket_ = OpenSocket(true);
    return broadcastSocket_;
}

int RequestPool::Start(uint32_t id, Pending p) {
    if (p.kind == Kind::kBroadcast) {
        if (BroadcastSocket() < 0) {
            Complete(p.tag, SNMP_RESULT_SEND_FAILED, nullptr, true);
            return 1;
        }
        // One past the last unicast index, the same number Drain gives the broadcast socket, so
        // the socket check in Receive works for both kinds.
        p.socket = sockets_.size();   // stands for the broadcast socket
        p.attemptsLeft = 0;           // a broadcast is sent once and collects for one wait
    } else {
        // Ids run upwards, so requests take the sockets in turn: with 16 sockets, id 33 goes to
        // socket 1 and id 34 to socket 2. At least one socket must be open.
        p.socket = id % sockets_.size();
        p.attemptsLeft = retries_;
    }
    if (!Send(p)) {
        Complete(p.tag, SNMP_RESULT_SEND_FAILED, nullptr, true);
        return 1;
    }
    p.deadline = Clock::now() + wait_;
    // Every deadline is the current time plus the same wait_, so appending keeps the queue in
    // order of expiry and Expire need only look at its front.
    deadlines_.emplace_back(p.deadline, id);
    pending_.emplace(id, std::move(p));
    return 1;
}

bool RequestPool::Send(const Pending& p) {
    const int fd = p.socket < sockets_.size() ? sockets_[p.socket] : broadcastSocket_;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sendto(fd, p.message.data(), p.message.size(), 0,
                   reinterpret_cast<const sockaddr*>(&p.agent), sizeof p.agent) >= 0) {
            return true;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) return false;
        // The socket's send queue is full for a moment: wait for room once.
        pollfd room{fd, POLLOUT, 0};
        poll(&room, 1, 50);
    }
    return false;
}

void RequestPool::Complete(uint64_t tag, int result, const sockaddr_in* from, bool final,
                           std::vector<OidMessEntry> entries, int errorIndex) {
    Completion c;
    c.head.tag = tag;
    c.head.result = result;
    c.head.errorIndex = errorIndex;
    // The count must be taken before the entries are moved away below.
    c.head.count = static_cast<int32_t>(entries.size());
    c.head.final = final ? 1 : 0;
    if (from != nullptr) inet_ntop(AF_INET, &from->sin_addr, c.head.from, sizeof c.head.from);
    c.entries = std::move(entries);
    completed_.push_back(std::move(c));
}

void RequestPool::Drain() {
    // Large enough for any UDP datagram, so none is cut off.
    uint8_t buffer[65536];
    const size_t all = sockets_.size() + (broadcastSocket_ >= 0 ? 1 : 0);
    for (size_t s = 0; s < all; ++s) {
        const int fd = s < sockets_.size() ? sockets_[s] : broadcastSocket_;
        for (int i = 0; i < kReadsPerDrain; ++i) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0) break;   // EAGAIN: nothing more for now
            Receive(s, buffer, static_cast<size_t>(got), from);
        }
    }
}

void RequestPool::Receive(size_t socket, const uint8_t* data, size_t size, const sockaddr_in& from) {
    uint32_t version = 0, id = 0;
    if (!MessageVersionAndId(data, size, version, id)) return;
    if (version == 3) {
        ReceiveEngineReport(id, data, size, from);
        return;
    }
    CommunityAnswer answer;
    if (!DecodeCommunityAnswer(data, size, answer) || answer.requestId <= 0) return;
    auto found = pending_.find(static_cast<uint32_t>(answer.requestId));
    // Drops replies that come too late, repeat one already taken, or arrive on another socket than
    // the request left by.
    if (found == pending_.end() || found->second.socket != socket) return;
    Pending& p = found->second;
    const int result = CommunityAnswerResult(answer, p.requested);
    if (p.kind == Kind::kBroadcast) {
        // A broadcast stays pending after a reply, as more may follow. Each reply is a completion
        // of its own with `final` off, and a second one from the same device counts again.
        ++p.answers;
        Complete(p.tag, result, &from, false, std::move(answer.bindings), static_cast<int>(answer.errorIndex));
        return;
    }
    // Only the agent that was asked may answer a unicast request.
    if (p.kind != Kind::kGet || !SameAgent(p.agent, from)) return;
    Complete(p.tag, result, &from, true, std::move(answer.bindings), static_cast<int>(answer.errorIndex));
    pending_.erase(found);
}

void RequestPool::ReceiveEngineReport(uint32_t id, const uint8_t* data, size_t size, const sockaddr_in& from) {
    auto found = pending_.find(id);
    if (found == pending_.end() || found->second.kind != Kind::kEngineProbe ||
        !SameAgent(found->second.agent, from)) {
        return;
    }
    EngineInfo engine;
    if (!ParseDiscoveryReport(data, size, id, engine)) return;
    RememberDiscoveredEngine(AgentKey(from), engine);
    Complete(found->second.tag, SNMP_RESULT_OK, &from, true);
    pending_.erase(found);
}

void RequestPool::Expire(Clock::time_point now) {
    while (!deadlines_.empty() && deadlines_.front().first <= now) {
        const auto [deadline, id] = deadlines_.front();
        deadlines_.pop_front();
        auto found = pending_.find(id);
        // Answered requests leave their entry in deadlines_, as searching the queue would be slow;
        // it is dropped here. Comparing the deadline also catches an id that has since been
        // reused.
        if (found == pending_.end() || found->second.deadline != deadline) continue;
        Pending& p = found->second;
        // With 2 retries and a wait of 1000 ms, a silent agent is sent to at about 0, 1000 and
        // 2000 ms and reported unanswered at 3000. If a resend fails, the request ends at once.
        if (p.attemptsLeft > 0 && Send(p)) {
            --p.attemptsLeft;
            p.deadline = now + wait_;
            deadlines_.emplace_back(p.deadline, id);
            continue;
        }
        if (p.kind == Kind::kBroadcast) {
            // The closing completion of a broadcast carries the number of replies as its result, 0
            // if nobody answered.
            Complete(p.tag, p.answers, nullptr, true);
        } else {
            Complete(p.tag, SNMP_RESULT_NO_ANSWER, nullptr, true);
        }
        pending_.erase(found);
    }
}

int RequestPool::Next(int waitMilliseconds, AsyncCompletion* done, OidMessEntry* entries, int capacity) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(waitMilliseconds, 0));
    for (;;) {
        // Outcomes already queued are handed out first, without touching the sockets. With a wait
        // of 0 the sockets are still read once before the call returns 0.
        if (completed_.empty()) {
            // What is already in the buffers arrived before `now`: it is read before any
            // request of `now` is declared unanswered, so no answer that came in time is lost.
            const Clock::time_point now = Clock::now();
            Drain();
            Expire(now);
        }
        if (!completed_.empty()) {
            Completion& c = completed_.front();
            *done = c.head;
            // `count` in the head stays the full number: with 5 entries and a capacity of 3, three
            // are copied, the head says 5, and the rest are gone with the completion.
            const int copied = std::min<int>(std::max(capacity, 0), c.head.count);
            if (entries != nullptr && copied > 0) {
                std::memcpy(entries, c.entries.data(), sizeof(OidMessEntry) * static_cast<size_t>(copied));
            }
            completed_.pop_front();
            return 1;
        }
        const Clock::time_point now = Clock::now();
        if (now >= end) return 0;
        Clock::time_point until = end;
        if (!deadlines_.empty()) until = std::min(until, deadlines_.front().first);
        // The cast drops fractions: 0.4 ms would become 0 and the loop would spin until the
        // deadline. One extra millisecond lets poll sleep past it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
        std::vector<pollfd> waiting;
        for (int fd : sockets_) waiting.push_back({fd, POLLIN, 0});
        if (broadcastSocket_ >= 0) waiting.push_back({broadcastSocket_, POLLIN, 0});
        poll(waiting.data(), waiting.size(), static_cast<int>(std::max<long long>(left, 0)));
    }
}

namespace {

struct PoolTable {
    std::mutex mutex;
    int32_t next = 0;
    std::map<int32_t, std::shared_ptr<RequestPool>> pools;
};

// Built on first use, which the language makes safe between threads.
PoolTable& Pools() {
    static PoolTable table;
    return table;
}

}  // namespace

int32_t RegisterPool(std::shared_ptr<RequestPool> pool) {
    PoolTable& t = Pools();
    std::lock_guard<std::mutex> lock(t.mutex);
    do {
        // `next` holds the last handle given. After INT32_MAX it starts again at 1, passing over
        // handles still open.
        t.next = t.next == INT32_MAX ? 1 : t.next + 1;
    } while (t.pools.count(t.next) != 0);
    t.pools[t.next] = std::move(pool);
    return t.next;
}

std::shared_ptr<RequestPool> FindPool(int32_t handle) {
    PoolTable& t = Pools();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto found = t.pools.find(handle);
    return found == t.pools.end() ? nullptr : found->second;
}

bool ForgetPool(int32_t handle) {
    PoolTable& t = Pools();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Removes only the table's reference; a call that got the pool from FindPool can finish with
    // it.
    return t.pools.erase(handle) != 0;
}

}  // namespace snmpbroker
