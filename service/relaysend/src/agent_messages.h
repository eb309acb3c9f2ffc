// AgentControlMessage: what relaysend sends to an agent's control port over TCP. The first
// byte is the command; numbers are big-endian and addresses go first octet first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace relaysend {

using Bytes = std::vector<uint8_t>;

enum AgentCommand : uint8_t {
  kPortChange = 0x01,
  kDiscoveryRequest = 0x02,
  kResultRequest = 0x04,
  kAliveCheck = 0x05,
  kOtherAgentSettings = 0x80,
};

// 0x01 0x08, the local IPv4 address, the new agent-server port as a 32-bit number.
Bytes PortChangeMessage(uint32_t local_address, uint32_t new_port);
// 0x02 and the request version.
Bytes DiscoveryRequestMessage(uint8_t version);
// 0x04 0x00.
Bytes ResultRequestMessage();
// 0x05 0x00.
Bytes AliveCheckMessage();
// 0x80, the character '8', the local IPv4 address twice.
Bytes OtherAgentSettingsMessage(uint32_t local_address);
// The size of the request definition file (32-bit) that precedes the file.
Bytes DefinitionSizeMessage(uint32_t size);

void AppendBigEndian32(Bytes* bytes, uint32_t value);
uint32_t ReadBigEndian32(const uint8_t* bytes);

// A dotted IPv4 text as a number with the first part in the highest byte; false when the
// text is no such address.
bool AgentAddressToNumber(const std::string& text, uint32_t* number);
std::string NumberToAgentAddress(uint32_t number);

}  // namespace relaysend
