/*
 * Builds the byte messages for the agents' control port and converts IPv4 addresses between text
 * and number. Multi-byte numbers go through one append and one read function, which keeps the byte
 * order the same on any processor.
 */
#include "agent_messages.h"

#include <cstdio>

#include "common/ip_text.h"

namespace relaysend {

void AppendBigEndian32(Bytes* bytes, uint32_t value) {
  // Highest byte first: 8080 is appended as 00 00 1F 90.
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(uint8_t(value >> shift));
}

uint32_t ReadBigEndian32(const uint8_t* bytes) {
  // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
  // shifted into the sign bit.
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

Bytes PortChangeMessage(uint32_t local_address, uint32_t new_port) {
  Bytes m = {kPortChange, 0x08};
  AppendBigEndian32(&m, local_address);
  AppendBigEndian32(&m, new_port);
  return m;
}

Bytes DiscoveryRequestMessage(uint8_t version) { return {kDiscoveryRequest, version}; }
Bytes ResultRequestMessage() { return {kResultRequest, 0x00}; }
Bytes AliveCheckMessage() { return {kAliveCheck, 0x00}; }

Bytes OtherAgentSettingsMessage(uint32_t local_address) {
  Bytes m = {kOtherAgentSettings, '8'};
  AppendBigEndian32(&m, local_address);
  AppendBigEndian32(&m, local_address);
  return m;
}

Bytes DefinitionSizeMessage(uint32_t size) {
  Bytes m;
  AppendBigEndian32(&m, size);
  return m;
}

bool AgentAddressToNumber(const std::string& text, uint32_t* number) {
  uint8_t parts[4];
  if (Parse_IPv4(text.c_str(), parts) != 0) return false;
  *number = ReadBigEndian32(parts);
  return true;
}

std::string NumberToAgentAddress(uint32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", number >> 24, (number >> 16) & 0xFF,
                (number >> 8) & 0xFF, number & 0xFF);
  return text;
}

}  // namespace relaysend
