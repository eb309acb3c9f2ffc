/*
 * Sends and receives IPv4 datagrams over one descriptor that the object opens when constructed and
 * closes when destroyed. Addresses pass as dotted text and are turned into socket addresses for
 * binding and sending, so a host name has to be resolved before it gets here. Both waits go
 * through one poll helper that reports only whether the socket became ready. Receiving reads into
 * a buffer kept between calls and hands the caller a copy, so the returned data stays valid after
 * the next receive.
 */
#include "udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sock_diag.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tally {

namespace {

// Larger than any datagram, so that a datagram beyond the caller's limit is seen as such.
constexpr size_t kReceiveBuffer = 65536;

bool MakeAddress(const std::string& address, int port, sockaddr_in* out) {
  *out = sockaddr_in {};
  out->sin_family = AF_INET;
  out->sin_port = htons(static_cast<uint16_t>(port));
  // The range test has to stand beside the conversion because the cast above wraps silently: port
  // 70000 would become 4464. A text that is no dotted IPv4 address also gives false.
  return port >= 0 && port <= 65535 && inet_pton(AF_INET, address.c_str(), &out->sin_addr) == 1;
}

bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p {fd, events, 0};
  int result;
  do {
    // A negative time is taken as 0, since poll would read it as a wait without end. A signal that
    // interrupts the call starts it again instead of counting as a timeout.
    result = ::poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

}  // namespace

bool IsIPv4Text(const std::string& text) {
  in_addr parsed {};
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

UdpSocket::UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

uint32_t UdpSocket::Dropped() const {
  uint32_t memory[SK_MEMINFO_VARS] = {};
  socklen_t length = sizeof memory;
  // The kernel writes back how many bytes it filled in. If they end before the drop counter, the
  // result is 0.
  if (::getsockopt(fd_, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
      length < (SK_MEMINFO_DROPS + 1) * sizeof(uint32_t))
    return 0;
  return memory[SK_MEMINFO_DROPS];
}

UdpSocket::~UdpSocket() {
  if (fd_ >= 0) ::close(fd_);
}

bool UdpSocket::Bind(const std::string& address, int port) {
  sockaddr_in local;
  if (!MakeAddress(address, port, &local)) return false;
  return ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

int UdpSocket::LocalPort() const {
  sockaddr_in local {};
  socklen_t length = sizeof local;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return -1;
  // An unbound socket reports port 0, which is turned into -1.
  return local.sin_port == 0 ? -1 : ntohs(local.sin_port);
}

bool UdpSocket::EnableBroadcast() {
  const int on = 1;
  return ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

int UdpSocket::SetReceiveBuffer(int bytes) {
  // As root the buffer may exceed the system's ceiling (net.core.rmem_max); otherwise the
  // ceiling applies.
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0 &&
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0)
    return -1;
  int granted = 0;
  socklen_t length = sizeof granted;
  return ::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 ? granted : -1;
}

bool UdpSocket::WaitWritable(int timeout_ms) { return WaitFor(fd_, POLLOUT, timeout_ms); }

bool UdpSocket::SendTo(const std::string& address, int port, const std::string& data) {
  sockaddr_in peer;
  if (!MakeAddress(address, port, &peer)) return false;
  return ::sendto(fd_, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
                  sizeof peer) == ssize_t(data.size());
}

UdpSocket::Receive UdpSocket::ReceiveFrom(int timeout_ms, size_t max_bytes, std::string* data,
                                          std::string* source, int* source_port, bool* cut,
                                          int* error) {
  *cut = false;
  *error = 0;
  if (!WaitFor(fd_, POLLIN, timeout_ms)) return Receive::kTimeout;
  if (buffer_.size() != kReceiveBuffer) buffer_.resize(kReceiveBuffer);
  std::vector<char>& buffer = buffer_;
  sockaddr_in peer {};
  socklen_t peer_length = sizeof peer;
  // MSG_TRUNC makes the call return the datagram's real length even when it exceeds the buffer,
  // which is what the cut test needs. MSG_DONTWAIT keeps the call from blocking if the datagram
  // poll announced is gone by now; that case is returned as a timeout.
  const ssize_t received = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&peer), &peer_length);
  if (received < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Receive::kTimeout;
    *error = errno;
    return Receive::kError;
  }
  const size_t length = size_t(received);
  *cut = length > max_bytes;
  // The real length may exceed both the caller's limit and the buffer, so the copy takes the
  // smallest of the three.
  data->assign(buffer.data(), std::min({length, max_bytes, buffer.size()}));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  *source = text;
  *source_port = ntohs(peer.sin_port);
  return Receive::kData;
}

}  // namespace tally
