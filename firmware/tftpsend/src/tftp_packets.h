// TFTP packets of a write (RFC 1350): what the client sends and how it reads a reply. All
// numbers are big-endian on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tftpsend {

inline constexpr uint16_t kOpWriteRequest = 2;
inline constexpr uint16_t kOpData = 3;
inline constexpr uint16_t kOpAck = 4;
inline constexpr uint16_t kOpError = 5;
inline constexpr uint16_t kErrorUnknownTransfer = 5;

inline constexpr size_t kPacketBufferSize = 1500;   // write request and every datagram read
inline constexpr size_t kBlockSize = 512;
inline constexpr char kMode[] = "octet";
// The write request fills its buffer with the name, two zero bytes, the opcode and "octet":
// the longest remote name that fits.
inline constexpr size_t kLongestRemoteName = kPacketBufferSize - 9;
static_assert(kLongestRemoteName == 1491);

using Packet = std::vector<uint8_t>;

// opcode 2, name, 0, "octet", 0: its length is the name's length + 9. Empty when the name
// is longer than kLongestRemoteName.
Packet BuildWriteRequest(const std::string& remote_name);
// opcode 3, block number, 0 to 512 data bytes.
Packet BuildData(uint16_t block, const uint8_t* data, size_t length);
// opcode 5, error code, message, 0.
Packet BuildError(uint16_t code, const char* message);

// What a datagram from the device is: an ACK or ERROR (with its block number or error
// code), or anything else, which the client ignores.
struct Reply {
  enum Kind { kOther, kAck, kError } kind = kOther;
  uint16_t number = 0;
};
Reply ReadReply(const uint8_t* datagram, size_t length);

}  // namespace tftpsend
