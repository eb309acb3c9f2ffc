// A TCP client connection with time limits on every wait, as the programs talk to agents.
// Sends never raise SIGPIPE; a peer that closes makes reads and sends fail.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient() { Close(); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Connects to the IPv4 address (host order: the first octet in the highest byte).
  // false when the connection is refused or not made within the limit.
  bool Connect(uint32_t address, uint16_t port, int timeout_ms);
  // Sends every byte; false when the connection fails first.
  bool SendAll(const void* data, size_t size);
  // Waits up to the limit for data (or the peer's close) to read.
  bool WaitReadable(int timeout_ms);
  // One receive of at most `size` bytes after waiting up to the limit: the count, 0 when the
  // peer closed, -1 on a time-out or an error.
  long ReceiveSome(void* buffer, size_t size, int timeout_ms);
  // Exactly `size` bytes, however many segments they arrive in, all within the limit;
  // false when the time runs out or the peer closes first.
  bool ReceiveExact(void* buffer, size_t size, int timeout_ms);
  void Close();
  bool connected() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat
