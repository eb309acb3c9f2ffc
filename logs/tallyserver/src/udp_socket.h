// A UDP socket of the agent protocol with every wait bounded: sending waits until the socket
// can send, receiving until a datagram arrives, each at most a given time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tally {

class UdpSocket {
 public:
  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool Bind(const std::string& address, int port);
  // The port the socket is bound to (chosen by the system for port 0); -1 when unbound.
  int LocalPort() const;
  bool EnableBroadcast();
  // Asks for a receive buffer of the size (beyond the system's ceiling where the process may);
  // the size the system granted (it counts its own bookkeeping in), or -1.
  int SetReceiveBuffer(int bytes);
  // True when the socket can send within the time (milliseconds; 0 only looks).
  bool WaitWritable(int timeout_ms);
  bool SendTo(const std::string& address, int port, const std::string& data);

  enum class Receive { kData, kTimeout, kError };
  // The next datagram within the time. A datagram longer than max_bytes arrives cut to
  // max_bytes with *cut set. *error holds the error number of kError.
  Receive ReceiveFrom(int timeout_ms, size_t max_bytes, std::string* data, std::string* source,
                      int* source_port, bool* cut, int* error);
  // Datagrams the system dropped since the socket was made because its receive buffer was
  // full (the system counts them on every socket); 0 when it cannot tell.
  uint32_t Dropped() const;

 private:
  int fd_ = -1;
  std::vector<char> buffer_;   // one datagram, kept between receives
};

// True for a dotted IPv4 text.
bool IsIPv4Text(const std::string& text);

}  // namespace tally
