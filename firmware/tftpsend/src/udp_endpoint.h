// The client's one UDP socket of a transfer, with the waits of the transfer: a send waits
// until the socket is writable, a receive until a datagram is there.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "tftp_packets.h"

namespace tftpsend {

inline constexpr int kReceiveTimedOut = -2;
inline constexpr int kReceivedNothing = -3;   // woken without a datagram to read

class UdpEndpoint {
 public:
  UdpEndpoint() = default;
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  bool Open();
  // Bytes sent, or -1 when the socket stayed unwritable for wait_ms or the send failed.
  int Send(const Packet& packet, const sockaddr_in& to, int wait_ms);
  // One datagram into buffer and its sender into *from: its length, kReceiveTimedOut when
  // nothing came within wait_ms, kReceivedNothing when the wait ended without a datagram,
  // or -1 on a receive error.
  int Receive(uint8_t* buffer, size_t size, sockaddr_in* from, int wait_ms);

 private:
  int fd_ = -1;
};

}  // namespace tftpsend
