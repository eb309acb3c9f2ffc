// A TFTP "device" that misbehaves on purpose, for what a real server does not do: it takes
// the write request on its listening port and answers from a transfer port of its own, as a
// server does, but can stay silent, answer with an ERROR, repeat old ACKs, or let a second
// port or a second address butt in. It records what the client sent.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tftptest {

struct Endpoint {
  int fd = -1;
  sockaddr_in address{};

  // A socket on the address and a free port.
  bool Open(const std::string& ip) {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    address = {};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    socklen_t length = sizeof address;
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  uint16_t port() const { return ntohs(address.sin_port); }
  void SendTo(const std::vector<uint8_t>& packet, const sockaddr_in& to) const {
    ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // One datagram within wait_ms; empty when none came.
  std::vector<uint8_t> Receive(int wait_ms, sockaddr_in* from = nullptr) const {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, wait_ms) != 1) return {};
    uint8_t buffer[2048];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t got = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (got < 0) return {};
    if (from != nullptr) *from = sender;
    return std::vector<uint8_t>(buffer, buffer + got);
  }
};

inline std::vector<uint8_t> Ack(uint16_t block) {
  return {0, 4, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block & 0xFF)};
}
inline std::vector<uint8_t> Error(uint16_t code, const char* text) {
  std::vector<uint8_t> packet = {0, 5, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
  packet.insert(packet.end(), text, text + std::strlen(text) + 1);
  return packet;
}
inline uint16_t Opcode(const std::vector<uint8_t>& p) { return p.size() < 2 ? 0 : static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint16_t Number(const std::vector<uint8_t>& p) { return p.size() < 4 ? 0 : static_cast<uint16_t>(p[2] << 8 | p[3]); }

// What the device does; the defaults make a well-behaved server.
struct PeerScript {
  bool silent = false;              // never answers anything
  bool error_on_request = false;    // answers the write request with an ERROR
  uint16_t old_acks_after = 0;      // after DATA n (n > 0) first sends ACK n-1 ...
  int old_ack_count = 0;            // ... this many times
  uint16_t stranger_after = 0;      // after DATA n (n > 0) a stranger sends an ACK of n ...
  bool stranger_other_address = false;  // ... from another address (else another port here)
  std::string stranger_address;     // that other address
  bool hijack_before_reply = false;  // a stranger on another address sends ACK 0 first
};

// What the device saw.
struct PeerRecord {
  int write_requests = 0;
  std::string remote_name;
  std::string mode;
  std::vector<uint16_t> blocks;     // block numbers of every DATA, resends included
  std::vector<size_t> lengths;      // their data lengths
  std::string data;                 // the file as put together from new blocks
  int errors_to_stranger = 0;       // ERROR "unknown transfer ID" packets the stranger got
  bool stranger_error_code_5 = true;
};

class ScriptedTftpPeer {
 public:
  ScriptedTftpPeer(const std::string& address, const PeerScript& script) : script_(script) {
    ok_ = listen_.Open(address) && transfer_.Open(address);
    if (!ok_) return;
    if (script_.stranger_after > 0 || script_.hijack_before_reply)
      ok_ = stranger_.Open(script_.stranger_other_address || script_.hijack_before_reply
                               ? script_.stranger_address
                               : address);
    if (ok_) worker_ = std::thread([this] { Serve(); });
  }
  ~ScriptedTftpPeer() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    listen_.Close();
    transfer_.Close();
    stranger_.Close();
  }
  bool ok() const { return ok_; }
  uint16_t port() const { return listen_.port(); }
  // Call after the client returned; waits for the device to finish reading what is queued.
  const PeerRecord& Finish() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    return record_;
  }

 private:
  void Serve() {
    sockaddr_in client{};
    std::vector<uint8_t> request;
    while (!stop_) {
      request = listen_.Receive(50, &client);
      if (Opcode(request) != 2) continue;
      ++record_.write_requests;
      ReadRequest(request);
      if (script_.silent) continue;
      if (script_.error_on_request) {
        transfer_.SendTo(Error(2, "Access violation"), client);
        continue;
      }
      if (record_.write_requests == 1) break;
    }
    if (stop_) return;
    if (script_.hijack_before_reply) stranger_.SendTo(Ack(0), client);
    transfer_.SendTo(Ack(0), client);
    RunTransfer(client);
  }

  void ReadRequest(const std::vector<uint8_t>& request) {
    const char* text = reinterpret_cast<const char*>(request.data() + 2);
    const size_t size = request.size() - 2;
    record_.remote_name.assign(text, strnlen(text, size));
    const size_t mode_at = record_.remote_name.size() + 1;
    if (mode_at < size) record_.mode.assign(text + mode_at, strnlen(text + mode_at, size - mode_at));
  }

  void RunTransfer(const sockaddr_in& client) {
    uint16_t last = 0;
    while (!stop_) {
      CollectStrangerMail();
      const std::vector<uint8_t> packet = transfer_.Receive(20);
      if (Opcode(packet) != 3) continue;
      const uint16_t block = Number(packet);
      record_.blocks.push_back(block);
      record_.lengths.push_back(packet.size() - 4);
      const bool fresh = block == static_cast<uint16_t>(last + 1);
      if (fresh) {
        record_.data.append(reinterpret_cast<const char*>(packet.data() + 4), packet.size() - 4);
        last = block;
      }
      if (fresh && block == script_.old_acks_after && script_.old_ack_count > 0) {
        for (int i = 0; i < script_.old_ack_count; ++i)
          transfer_.SendTo(Ack(static_cast<uint16_t>(block - 1)), client);
        if (script_.old_ack_count >= 2) continue;   // the client resends this block first
      }
      if (fresh && block == script_.stranger_after) stranger_.SendTo(Ack(block), client);
      transfer_.SendTo(Ack(block), client);
    }
    CollectStrangerMail();
  }

  void CollectStrangerMail() {
    if (stranger_.fd < 0) return;
    for (;;) {
      const std::vector<uint8_t> mail = stranger_.Receive(0);
      if (mail.empty()) return;
      if (Opcode(mail) == 5) {
        ++record_.errors_to_stranger;
        record_.stranger_error_code_5 = record_.stranger_error_code_5 && Number(mail) == 5;
      }
    }
  }

  PeerScript script_;
  PeerRecord record_;
  Endpoint listen_, transfer_, stranger_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
  bool ok_ = false;
};

}  // namespace tftptest
