/*
 * Opens one IPv4 TCP connection at a time and moves bytes over it. Connect leaves the socket in
 * blocking mode, so the time limit of a receive comes from polling in WaitFor before recv is
 * called. The methods share fd_, where -1 means no connection. A failed send or receive leaves the
 * socket open until Close or the next Connect.
 */
#include "platform/tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(int fd, short events, int timeout_ms) {
  // A fixed deadline keeps repeated signals from stretching the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    // Clamped to 0 because a negative timeout would make poll wait forever.
    const int ready = ::poll(&p, 1, left > 0 ? int(left) : 0);
    if (ready < 0 && errno == EINTR) continue;
    return ready == 1 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  return ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

}  // namespace

bool TcpClient::Connect(uint32_t address, uint16_t port, int timeout_ms) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = htonl(address);
  // Non-blocking, so connect returns at once and WaitFor can apply the timeout.
  bool made = SetBlocking(fd_, false);
  if (made && ::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
    made = errno == EINPROGRESS && WaitFor(fd_, POLLOUT, timeout_ms);
    // POLLOUT says the attempt has ended, not that it worked; SO_ERROR holds the outcome.
    int error = 0;
    socklen_t length = sizeof error;
    if (made) made = ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  if (made) made = SetBlocking(fd_, true);
  if (!made) Close();
  return made;
}

bool TcpClient::SendAll(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0 && fd_ >= 0) {
    // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE and could end the process.
    const ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= size_t(sent);
  }
  return size == 0;
}

bool TcpClient::WaitReadable(int timeout_ms) {
  return fd_ >= 0 && WaitFor(fd_, POLLIN, timeout_ms);
}

// Returns 0 when the peer has closed, -1 on timeout or error.
long TcpClient::ReceiveSome(void* buffer, size_t size, int timeout_ms) {
  if (!WaitReadable(timeout_ms)) return -1;
  while (true) {
    const ssize_t got = ::recv(fd_, buffer, size, 0);
    if (got < 0 && errno == EINTR) continue;
    return long(got);
  }
}

bool TcpClient::ReceiveExact(void* buffer, size_t size, int timeout_ms) {
  // One deadline covers all the pieces; on failure the bytes already read are gone from the
  // socket.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    const long got = ReceiveSome(bytes, size, int(left));
    if (got <= 0) return false;
    bytes += got;
    size -= size_t(got);
  }
  return true;
}

void TcpClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace plat
