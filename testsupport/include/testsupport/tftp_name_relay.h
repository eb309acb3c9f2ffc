// A UDP relay that stands between the TFTP clients of a test and tftpd-hpa on the same device
// address, so that the device accepts a request with an empty file name. A device with an
// empty administrator password is sent that name (the password names the pushed file), and
// in.tftpd refuses such a request while parsing it, before any remapping could rename it.
//
// The relay owns the port the clients send to. Each client gets a session socket of its own
// on the device address, which hands the request to the server (an empty name replaced by a
// fixed one) and then carries the transfer's packets both ways, so that the client sees the
// session socket as the server's transfer port, as with the server alone.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TftpNameRelay {
 public:
  // Binds the clients' port (outer); check ok(). Nothing is relayed before Begin().
  TftpNameRelay(const sockaddr_in& outer, std::string empty_name_file)
      : outer_(outer), empty_name_file_(std::move(empty_name_file)) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&outer_), sizeof outer_) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TftpNameRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const Session& session : sessions_) ::close(session.fd);
    if (fd_ >= 0) ::close(fd_);
  }
  TftpNameRelay(const TftpNameRelay&) = delete;
  TftpNameRelay& operator=(const TftpNameRelay&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Starts relaying requests to the server listening at server.
  void Begin(const sockaddr_in& server) {
    server_ = server;
    thread_ = std::thread([this] { Run(); });
  }

 private:
  struct Session {
    sockaddr_in client{};
    int fd = -1;
    sockaddr_in transfer{};          // the server's transfer port, once it answered
    bool transfer_known = false;
    std::chrono::steady_clock::time_point last;
  };
  // A session idle this long has ended; at most this many are kept.
  static constexpr auto kSessionIdle = std::chrono::seconds(60);
  static constexpr size_t kMostSessions = 64;

  static bool Same(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
  }
  static void SendTo(int fd, const std::vector<uint8_t>& bytes, const sockaddr_in& to) {
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

  // A read or write request with an empty file name carries the fixed name instead.
  std::vector<uint8_t> Renamed(std::vector<uint8_t> packet) const {
    const bool request = packet.size() >= 3 && packet[0] == 0 && (packet[1] == 1 || packet[1] == 2);
    if (request && packet[2] == 0)
      packet.insert(packet.begin() + 2, empty_name_file_.begin(), empty_name_file_.end());
    return packet;
  }

  Session* SessionOf(const sockaddr_in& client) {
    for (Session& session : sessions_)
      if (Same(session.client, client)) return &session;
    if (sessions_.size() >= kMostSessions) Drop(0);
    Session session;
    session.client = client;
    session.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = outer_;
    local.sin_port = 0;
    if (session.fd < 0 || ::bind(session.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      if (session.fd >= 0) ::close(session.fd);
      return nullptr;
    }
    sessions_.push_back(session);
    return &sessions_.back();
  }
  void Drop(size_t index) {
    ::close(sessions_[index].fd);
    sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  // One datagram waiting on fd; false when there was none.
  bool Receive(int fd, std::vector<uint8_t>* bytes, sockaddr_in* from) const {
    bytes->resize(65536);
    socklen_t length = sizeof *from;
    const ssize_t got = ::recvfrom(fd, bytes->data(), bytes->size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(from), &length);
    if (got < 0) return false;
    bytes->resize(static_cast<size_t>(got));
    return true;
  }

  void FromClient() {
    std::vector<uint8_t> bytes;
    sockaddr_in from{};
    if (!Receive(fd_, &bytes, &from)) return;
    Session* session = SessionOf(from);
    if (session == nullptr) return;
    session->last = std::chrono::steady_clock::now();
    SendTo(session->fd, Renamed(std::move(bytes)), server_);
  }

  void WithinSession(Session& session) {
    std::vector<uint8_t> bytes;
    sockaddr_in from{};
    if (!Receive(session.fd, &bytes, &from)) return;
    session.last = std::chrono::steady_clock::now();
    if (Same(from, session.client)) {
      if (session.transfer_known) SendTo(session.fd, bytes, session.transfer);
      return;
    }
    session.transfer = from;
    session.transfer_known = true;
    SendTo(session.fd, bytes, session.client);
  }

  void Run() {
    while (!stop_) {
      std::vector<pollfd> watched = {{fd_, POLLIN, 0}};
      for (const Session& session : sessions_) watched.push_back({session.fd, POLLIN, 0});
      // A short wait, so that the destructor's stop is seen soon.
      if (::poll(watched.data(), watched.size(), 100) <= 0) continue;
      const size_t count = sessions_.size();
      for (size_t i = 0; i < count; ++i)
        if (watched[i + 1].revents & POLLIN) WithinSession(sessions_[i]);
      if (watched[0].revents & POLLIN) FromClient();
      const auto now = std::chrono::steady_clock::now();
      for (size_t i = sessions_.size(); i-- > 0;)
        if (now - sessions_[i].last > kSessionIdle) Drop(i);
    }
  }

  sockaddr_in outer_{};
  sockaddr_in server_{};
  std::string empty_name_file_;
  int fd_ = -1;
  std::vector<Session> sessions_;   // used by the relay's thread alone once it runs
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace testsupport
