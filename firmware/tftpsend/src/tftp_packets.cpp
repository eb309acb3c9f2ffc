/*
 * Builds the packets of a TFTP write and reads the replies to them. The builders share two helpers
 * that append big-endian numbers and zero-ended texts, so the calls must follow the order of the
 * fields on the wire. ReadReply goes the other way and returns the default kOther for a datagram
 * it cannot use.
 */
#include "tftp_packets.h"

#include <cstring>

namespace tftpsend {

namespace {

void PutNumber(Packet* packet, uint16_t value) {
  packet->push_back(static_cast<uint8_t>(value >> 8));
  packet->push_back(static_cast<uint8_t>(value & 0xFF));
}

void PutText(Packet* packet, const char* text) {
  packet->insert(packet->end(), text, text + std::strlen(text));
  packet->push_back(0);
}

}  // namespace

Packet BuildWriteRequest(const std::string& remote_name) {
  if (remote_name.size() > kLongestRemoteName) return {};
  Packet packet;
  packet.reserve(remote_name.size() + 9);
  PutNumber(&packet, kOpWriteRequest);
  PutText(&packet, remote_name.c_str());
  PutText(&packet, kMode);
  return packet;
}

Packet BuildData(uint16_t block, const uint8_t* data, size_t length) {
  Packet packet;
  packet.reserve(4 + length);
  PutNumber(&packet, kOpData);
  PutNumber(&packet, block);
  // A file whose size is a multiple of 512 ends with an empty block: 1024 bytes go out as 512, 512
  // and 0, the last packet being its four header bytes alone.
  if (length > 0) packet.insert(packet.end(), data, data + length);
  return packet;
}

Packet BuildError(uint16_t code, const char* message) {
  Packet packet;
  PutNumber(&packet, kOpError);
  PutNumber(&packet, code);
  PutText(&packet, message);
  return packet;
}

Reply ReadReply(const uint8_t* datagram, size_t length) {
  Reply reply;
  // A reply needs its opcode and a number; the opcode's high byte is always 0.
  if (length < 4 || datagram[0] != 0) return reply;
  const uint16_t number = static_cast<uint16_t>((datagram[2] << 8) | datagram[3]);
  if (datagram[1] == kOpAck) {
    reply.kind = Reply::kAck;
  } else if (datagram[1] == kOpError) {
    reply.kind = Reply::kError;
  } else {
    return reply;
  }
  reply.number = number;
  return reply;
}

}  // namespace tftpsend
