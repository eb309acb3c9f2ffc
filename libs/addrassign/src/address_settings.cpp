/*
 * Turns the texts for one device into bytes and lays those bytes out in the two forms that are
 * sent. ReadSettings runs the parsers once to fill an AddressSettings, which then goes either to
 * BuildAgentMessage for the TCP agent or to BuildSetBindings for the SNMP SET. Nothing here
 * reports an error: unreadable input becomes zero bytes, and a caller that needs valid texts has
 * to check them first.
 */
#include "address_settings.h"

#include <cstdlib>
#include <cstring>

namespace address_setup {
namespace {

// The order is fixed: BuildSetBindings fills the entries by index, so entry 3 must stay the
// setting type and entry 4 the MAC.
constexpr const char* kSetOids[kSetBindingCount] = {
    "1.3.6.1.4.1.3791.2.3.4.5.2.3.0",  "1.3.6.1.4.1.3791.2.3.4.5.2.4.0",
    "1.3.6.1.4.1.3791.2.3.4.5.2.5.0",  "1.3.6.1.4.1.3791.2.3.4.5.2.6.0",
    "1.3.6.1.4.1.3791.2.3.4.5.2.12.0",
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// For octet values, number holds the byte count, while an INTEGER entry keeps the value itself
// there.
void SetOctets(OidMessEntry* entry, int32_t type, const uint8_t* bytes, int32_t count) {
  entry->type = type;
  entry->number = count;
  std::memcpy(entry->value, bytes, static_cast<size_t>(count));
}

}  // namespace

// Walks from dot to dot, and atoi stops at the first character that is no digit. "10.0.5" gives
// 10, 0, 5, 0, since the search for a third dot ends the loop.
std::array<uint8_t, 4> ParseAddressText(const char* text) {
  std::array<uint8_t, 4> bytes{};
  if (text == nullptr) return bytes;
  const char* part = text;
  for (size_t i = 0; i < bytes.size() && part != nullptr; ++i) {
    bytes[i] = static_cast<uint8_t>(std::atoi(part));
    part = std::strchr(part, '.');
    if (part != nullptr) ++part;
  }
  return bytes;
}

std::array<uint8_t, 6> ParseMacText(const char* text) {
  std::array<uint8_t, 6> bytes{};
  if (text == nullptr) return bytes;
  // Looks at no more than 12 characters, so a longer text is cut and a shorter one is never read
  // past its end.
  const size_t length = strnlen(text, 12);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const size_t at = 2 * i;
    const int high = at < length ? HexDigit(text[at]) : 0;
    const int low = at + 1 < length ? HexDigit(text[at + 1]) : 0;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

AddressSettings ReadSettings(const char* address, const char* mask, const char* gateway,
                             const char* mac) {
  AddressSettings settings;
  settings.address = ParseAddressText(address);
  settings.mask = ParseAddressText(mask);
  settings.gateway = ParseAddressText(gateway);
  settings.mac = ParseMacText(mac);
  return settings;
}

std::array<uint8_t, kAgentMessageSize> BuildAgentMessage(const AddressSettings& s) {
  std::array<uint8_t, kAgentMessageSize> message{};
  message[0] = 0x03;
  message[1] = 0x12;
  std::memcpy(&message[2], s.mac.data(), 6);
  std::memcpy(&message[8], s.address.data(), 4);
  std::memcpy(&message[12], s.mask.data(), 4);
  std::memcpy(&message[16], s.gateway.data(), 4);
  return message;
}

void BuildSetBindings(const AddressSettings& s, int32_t type,
                      OidMessEntry bindings[kSetBindingCount]) {
  for (int i = 0; i < kSetBindingCount; ++i) {
    std::memset(&bindings[i], 0, sizeof bindings[i]);
    std::strcpy(bindings[i].oid, kSetOids[i]);
  }
  SetOctets(&bindings[0], SNMP_TYPE_IPADDRESS, s.address.data(), 4);
  SetOctets(&bindings[1], SNMP_TYPE_IPADDRESS, s.mask.data(), 4);
  SetOctets(&bindings[2], SNMP_TYPE_IPADDRESS, s.gateway.data(), 4);
  bindings[3].type = SNMP_TYPE_INTEGER;
  // Only the low 16 bits go out: 0x70005 is sent as 5.
  bindings[3].number = type & 0xFFFF;
  SetOctets(&bindings[4], SNMP_TYPE_OCTET_STRING, s.mac.data(), 6);
}

}  // namespace address_setup
