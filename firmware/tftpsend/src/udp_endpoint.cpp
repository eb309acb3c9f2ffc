#include "udp_endpoint.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tftpsend {

namespace {

// Waits for the event; true when it came within wait_ms.
bool WaitFor(int fd, short event, int wait_ms) {
  pollfd entry{fd, event, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (entry.revents & event) != 0;
  }
}

}  // namespace

UdpEndpoint::~UdpEndpoint() {
  if (fd_ >= 0) ::close(fd_);
}

bool UdpEndpoint::Open() {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd_ >= 0;
}

int UdpEndpoint::Send(const Packet& packet, const sockaddr_in& to, int wait_ms) {
  if (fd_ < 0 || !WaitFor(fd_, POLLOUT, wait_ms)) return -1;
  const ssize_t sent = ::sendto(fd_, packet.data(), packet.size(), 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return sent < 0 ? -1 : static_cast<int>(sent);
}

int UdpEndpoint::Receive(uint8_t* buffer, size_t size, sockaddr_in* from, int wait_ms) {
  if (fd_ < 0) return -1;
  if (!WaitFor(fd_, POLLIN, wait_ms)) return kReceiveTimedOut;
  socklen_t length = sizeof *from;
  const ssize_t got = ::recvfrom(fd_, buffer, size, 0, reinterpret_cast<sockaddr*>(from), &length);
  if (got < 0) {
    // An ICMP "port unreachable" from an earlier send shows up here on Linux; a device that
    // is not listening is a device that does not answer, not a broken socket.
    if (errno == ECONNREFUSED || errno == EINTR) return kReceivedNothing;
    return -1;
  }
  return static_cast<int>(got);
}

}  // namespace tftpsend
