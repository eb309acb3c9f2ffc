#include "agent_discovery.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <unordered_map>

#include "agent_dispatch.h"
#include "agent_messages.h"
#include "udp_socket.h"

namespace tally {

namespace {

// The longest single wait for a reply: the cancel byte and the progress are looked at
// between waits, as the console expects within a fraction of a second.
constexpr int kReceiveSliceMs = 100;

// The replies of a broadcast arrive at once: the reply socket holds those of every agent an
// office can have (kOfficeAgents) while the server takes them one by one. Each waiting
// datagram costs the system its bookkeeping besides the reply itself, about 1 KiB on top of a
// reply of up to a few hundred bytes.
constexpr int kOfficeAgents = 5000;
constexpr int kBytesPerWaitingReply = 2048;
constexpr int kDiscoveryReceiveBuffer = kOfficeAgents * kBytesPerWaitingReply;
constexpr int kDrainPerLook = 1024;

// The agents of the list by MAC address (17 characters) and by PC name, lower case, so that
// a reply costs the same however long the list is. The first entry of a key counts.
class ReplyIndex {
 public:
  explicit ReplyIndex(const AgentList& list) {
    for (size_t i = 0; i < list.size(); ++i) Add(list[i], i);
  }
  void Add(const AgentEntry& entry, size_t position) {
    if (entry.mac.size() >= kMacCompareLength)
      by_mac_.emplace(LowerCase(entry.mac.substr(0, kMacCompareLength)), position);
    by_name_.emplace(LowerCase(entry.pc_name), position);
  }
  // The agent of a reply: by MAC address when it has the full 17 characters, else by PC name.
  int Find(const AgentIdentity& id) const {
    const auto& index = id.mac.size() == kMacCompareLength ? by_mac_ : by_name_;
    const auto found = index.find(LowerCase(id.mac.size() == kMacCompareLength ? id.mac : id.pc_name));
    return found == index.end() ? -1 : int(found->second);
  }

 private:
  std::unordered_map<std::string, size_t> by_mac_, by_name_;
};

// A reply is taken when it opens with the discovery text, its lengths lie within the
// datagram, the address and MAC lengths are in range, and the address it names is the
// address it came from: a reply cannot plant an entry for somebody else's address.
bool TakeReply(ServerContext* ctx, ReplyIndex* index, const std::string& datagram, const std::string& source) {
  const size_t head = sizeof kDiscoverText - 1;
  if (datagram.compare(0, head, kDiscoverText) != 0) return false;
  AgentIdentity id;
  if (!ReadIdentity(std::string_view(datagram).substr(head), &id)) {
    ctx->trace.Write("Discovery reply from %s refused: a length points beyond the datagram", source.c_str());
    return false;
  }
  if (id.address_too_long || id.mac_too_long) return false;
  if (id.address != source) {
    ctx->trace.Write("Discovery reply from %s refused: it names the address %s", source.c_str(),
                     id.address.c_str());
    return false;
  }
  AgentList& list = ctx->agents;
  const int known = index->Find(id);
  if (known >= 0) {
    list[size_t(known)].status = kAnswered;
    return true;
  }
  list.push_back(AnsweredEntry(id, 1));
  index->Add(list.back(), list.size() - 1);
  return true;
}

}  // namespace

int DiscoverAgents(ServerContext* ctx, int broadcast_timeout) {
  ServerTrace& trace = ctx->trace;
  const ServerSettings& s = ctx->settings;
  // The reply socket is bound before the broadcast leaves, so that no early reply is lost.
  UdpSocket receiver;
  if (!receiver.ok()) {
    trace.Write("Error Create Recv Socket!!");
    return -1;
  }
  if (!receiver.Bind(s.bind_address, s.discovery_port)) {
    trace.Write("bind failed (%s:%d)", s.bind_address.c_str(), s.discovery_port);
    return -1;
  }
  const int granted = receiver.SetReceiveBuffer(kDiscoveryReceiveBuffer);
  if (granted < kDiscoveryReceiveBuffer)
    trace.Write("Discovery receive buffer %d bytes of %d asked (net.core.rmem_max): replies of more "
                "than about %d agents at once may be lost",
                granted, kDiscoveryReceiveBuffer, granted < 0 ? 0 : granted / kBytesPerWaitingReply);
  {
    UdpSocket sender;
    if (!sender.ok()) {
      trace.Write("invalidate socket!!");
      return -1;
    }
    if (!sender.EnableBroadcast()) {
      trace.Write("broadcast socket set error!!");
      return -1;
    }
    if (!sender.Bind(s.bind_address, 0)) {
      trace.Write("socket error!!");
      return -1;
    }
    trace.Write("Broadcast start");
    if (!sender.SendTo(s.broadcast_address, s.discovery_port, BuildDiscoveryBroadcast(ctx->host_name)))
      trace.Write("socket error!!");
  }

  for (AgentEntry& entry : ctx->agents) entry.status = kNoAnswer;
  ReplyIndex index(ctx->agents);
  time_t start = std::time(nullptr);
  while (true) {
    std::string datagram, source;
    int source_port = 0, error = 0;
    bool cut = false;
    // The replies waiting are taken before the clock and the progress are looked at again (at
    // most kDrainPerLook, so that a flood of datagrams cannot hold off a cancel).
    int wait_ms = kReceiveSliceMs;
    for (int taken = 0; taken < kDrainPerLook &&
                        receiver.ReceiveFrom(wait_ms, kMaxDiscoveryReply, &datagram, &source, &source_port,
                                             &cut, &error) == UdpSocket::Receive::kData;
         ++taken) {
      wait_ms = 0;
      if (!cut && TakeReply(ctx, &index, datagram, source)) start = std::time(nullptr);
    }
    const long elapsed = long(std::time(nullptr) - start);
    if (ctx->progress_mode) {
      bool cancel = false;
      ctx->progress.Update(int(elapsed), 0, false, &cancel);
      if (cancel) return 0;
    }
    if (elapsed > broadcast_timeout) break;
  }
  trace.Write("Broadcast end");
  if (ctx->agents.empty()) return 0;

  AgentCommand test_silent;
  test_silent.kind = AgentCommandKind::kTestSilent;
  SendAgentCommand(ctx, test_silent);
  RemoveDuplicateAgents(&ctx->agents);
  if (ctx->progress_mode) {
    bool cancel = false;
    ctx->progress.Update(broadcast_timeout, broadcast_timeout, true, &cancel);
  }
  return 0;
}

}  // namespace tally
