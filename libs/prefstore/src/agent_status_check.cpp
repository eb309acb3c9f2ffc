/*
 * Asks one agent over a fresh TCP connection whether it is alive. AskAgentAlive connects, sends
 * the message, waits for data and reads the answer; a failure at one of these steps gives
 * kAgentSilent, so callers cannot tell a refused connection from a wrong answer. The Socket object
 * closes the descriptor on every return.
 */
#include "agent_status_check.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace prefstore {
namespace {

constexpr int kConnectWaitMs = 2000;
constexpr int kAnswerWaitMs = 2000;
constexpr size_t kAnswerSize = 255;
constexpr unsigned char kAliveMessage[2] = {0x05, 0x00};

class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() { if (fd_ >= 0) ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  return ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  // An error or hang-up reported without the wanted event counts as not ready.
  return ready == 1 && (p.revents & events) != 0;
}

bool ConnectWithin(int fd, const sockaddr_in& peer, int timeout_ms) {
  // A blocking connect could last far longer than timeout_ms, so the socket is non-blocking until
  // the connection stands.
  if (!SetBlocking(fd, false)) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
    if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, timeout_ms)) return false;
    // A failed connect makes the socket writable too; SO_ERROR tells the two cases apart.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  }
  // SendAll and recv expect a blocking socket and would take EAGAIN for a failure.
  return SetBlocking(fd, true);
}

bool SendAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a SIGPIPE
    // that could end the process.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= size_t(sent);
  }
  return true;
}

}  // namespace

int AskAgentAlive(uint32_t address_host_order, uint16_t port) {
  Socket socket;
  if (socket.fd() < 0) return kAgentSilent;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = htonl(address_host_order);
  if (!ConnectWithin(socket.fd(), peer, kConnectWaitMs)) return kAgentSilent;
  if (!SendAll(socket.fd(), kAliveMessage, sizeof kAliveMessage)) return kAgentSilent;
  if (!WaitFor(socket.fd(), POLLIN, kAnswerWaitMs)) return kAgentSilent;
  char answer[kAnswerSize];
  ssize_t got;
  do {
    got = ::recv(socket.fd(), answer, sizeof answer, 0);
  } while (got < 0 && errno == EINTR);
  // The bytes carry no terminator, so the length is tested before the two characters are compared.
  return (got >= 2 && answer[0] == 'O' && answer[1] == 'K') ? kAgentAlive : kAgentSilent;
}

}  // namespace prefstore
