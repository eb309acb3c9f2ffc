/*
 * Delivers one ready-made message to an agent over a short-lived TCP connection: resolve the host,
 * connect within a time limit, send, close. The result speaks for the connection only, because
 * SendAll ends quietly when a send fails.
 */
#include "agent_path.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace address_setup {
namespace {

// An agent that does not answer must not hold the caller for ever.
constexpr int kConnectTimeoutMs = 10000;

// The socket is non-blocking only while connecting, so that poll can limit the wait; the old flags
// come back before SendAll, which relies on blocking sends.
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = ::connect(fd, address, length);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    if (::poll(&waiting, 1, kConnectTimeoutMs) == 1) {
      int error = 0;
      // A socket also becomes writable when the connection fails, so SO_ERROR decides. On a
      // timeout result stays -1.
      socklen_t size = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
      result = error == 0 ? 0 : -1;
    }
  }
  ::fcntl(fd, F_SETFL, flags);
  return result == 0;
}

void SendAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL keeps a closed peer from ending the process with SIGPIPE.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
}

}  // namespace

int32_t SendAgentMessage(const char* host, uint16_t port,
                         const std::array<uint8_t, kAgentMessageSize>& message) {
  if (host == nullptr || *host == '\0') return -1;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int32_t result = -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    if (ConnectWithin(fd, found->ai_addr, found->ai_addrlen)) {
      result = 0;
      SendAll(fd, message.data(), message.size());
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return result;
}

}  // namespace address_setup
