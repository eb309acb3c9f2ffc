// The new configuration of one device, read from the callers' texts, and the two forms in
// which it is sent: the agent message and the SET bindings.
#pragma once
#include <array>
#include <cstdint>

#include "snmpbroker/snmpbroker.h"

namespace address_setup {

inline constexpr int32_t kAddrassignSettingType = 7;
inline constexpr int kAgentMessageSize = 20;
inline constexpr int kSetBindingCount = 5;

struct AddressSettings {
  std::array<uint8_t, 4> address{};   // network order
  std::array<uint8_t, 4> mask{};
  std::array<uint8_t, 4> gateway{};
  std::array<uint8_t, 6> mac{};
};

// Each dotted part read as a decimal number into one byte, without further checks; a
// missing part is 0.
std::array<uint8_t, 4> ParseAddressText(const char* text);
// 12 hexadecimal digits read two by two; missing digits are 0.
std::array<uint8_t, 6> ParseMacText(const char* text);

AddressSettings ReadSettings(const char* address, const char* mask, const char* gateway,
                             const char* mac);

// 03 12, MAC, address, mask, gateway.
std::array<uint8_t, kAgentMessageSize> BuildAgentMessage(const AddressSettings& settings);

// Address, mask, gateway (IpAddress), setting type (INTEGER, low 16 bits), MAC (6 octets).
void BuildSetBindings(const AddressSettings& settings, int32_t type,
                      OidMessEntry bindings[kSetBindingCount]);

}  // namespace address_setup
