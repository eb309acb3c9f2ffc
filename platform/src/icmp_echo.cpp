// ICMP echo on a datagram socket (the kernel fills the identifier and checksum and hands
// back only our replies) or on a raw socket (we build the header and pick our replies).
#include "platform/icmp_echo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <vector>

#include "internal.h"

namespace plat {
namespace {

constexpr size_t kMaxPayload = 1024;
constexpr size_t kHeaderSize = 8;

bool ListedAsSilent(const std::string& address) {
  std::istringstream list(detail::EnvOrEmpty("PELORIN_SILENT_ADDRESSES"));
  std::string item;
  while (std::getline(list, item, ',')) {
    if (item == address) return true;
  }
  return false;
}

uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += uint32_t(data[i] << 8 | data[i + 1]);
  if (size % 2 != 0) sum += uint32_t(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return uint16_t(~sum);
}

class IcmpSocket {
 public:
  IcmpSocket() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ < 0) {
      fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
      raw_ = fd_ >= 0;
    }
  }
  ~IcmpSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  IcmpSocket(const IcmpSocket&) = delete;
  IcmpSocket& operator=(const IcmpSocket&) = delete;
  int fd() const { return fd_; }
  bool raw() const { return raw_; }

 private:
  int fd_ = -1;
  bool raw_ = false;
};

// Identifier and sequence of this echo: a raw socket sees every echo of the machine, so
// both must tell ours apart from those of other processes and threads.
void NextIdentity(uint16_t* id, uint16_t* sequence) {
  static std::atomic<uint16_t> counter{0};
  *id = uint16_t(::getpid());
  *sequence = ++counter;
}

// The ICMP message of a received datagram (a raw socket delivers the IP header first).
const uint8_t* IcmpPart(const uint8_t* data, size_t size, bool raw, size_t* icmp_size) {
  size_t offset = 0;
  if (raw) {
    if (size < sizeof(iphdr)) return nullptr;
    offset = size_t(reinterpret_cast<const iphdr*>(data)->ihl) * 4;
  }
  if (size < offset + kHeaderSize) return nullptr;
  *icmp_size = size - offset;
  return data + offset;
}

}  // namespace

EchoResult SendIcmpEcho(const std::string& address, const void* payload, size_t size,
                        int timeout_ms) {
  in_addr target{};
  if (inet_pton(AF_INET, address.c_str(), &target) != 1 || size > kMaxPayload)
    return EchoResult::kNoAnswer;
  if (ListedAsSilent(address)) return EchoResult::kNoAnswer;
  IcmpSocket socket;
  if (socket.fd() < 0) return EchoResult::kNoSocket;

  uint16_t id = 0, sequence = 0;
  NextIdentity(&id, &sequence);
  std::vector<uint8_t> request(kHeaderSize + size, 0);
  request[0] = ICMP_ECHO;
  request[4] = uint8_t(id >> 8);
  request[5] = uint8_t(id);
  request[6] = uint8_t(sequence >> 8);
  request[7] = uint8_t(sequence);
  if (size > 0) std::memcpy(request.data() + kHeaderSize, payload, size);
  const uint16_t sum = Checksum(request.data(), request.size());
  request[2] = uint8_t(sum >> 8);
  request[3] = uint8_t(sum);

  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr = target;
  if (::sendto(socket.fd(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0)
    return EchoResult::kNoAnswer;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  uint8_t reply[kMaxPayload + 128];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return EchoResult::kNoAnswer;
    pollfd p{socket.fd(), POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return EchoResult::kNoAnswer;
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    const ssize_t got = ::recvfrom(socket.fd(), reply, sizeof reply, 0,
                                   reinterpret_cast<sockaddr*>(&from), &from_size);
    if (got <= 0 || from.sin_addr.s_addr != target.s_addr) continue;
    size_t icmp_size = 0;
    const uint8_t* icmp = IcmpPart(reply, size_t(got), socket.raw(), &icmp_size);
    if (icmp == nullptr || icmp[0] != ICMP_ECHOREPLY) continue;
    // The kernel rewrites the identifier of a datagram socket's echo and filters for us.
    const bool ours = !socket.raw() || (icmp[4] == uint8_t(id >> 8) && icmp[5] == uint8_t(id));
    if (ours && icmp[6] == uint8_t(sequence >> 8) && icmp[7] == uint8_t(sequence))
      return EchoResult::kAnswered;
  }
}

}  // namespace plat
