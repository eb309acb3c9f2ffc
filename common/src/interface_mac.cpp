/*
 * Finds a MAC address through a caller-supplied getter. The first interface is preferred; the
 * second is asked only when the first gives no usable address and its type is software loopback. A
 * query without an answer ends the search at once and is reported apart from an answer without an
 * address.
 */
#include "common/interface_mac.h"

#include <cstring>

#include "common/hex_text.h"

namespace common {

bool IsHardwareAddress(std::string_view bytes) {
  // The exact size also keeps the memcpy in ReadInterfaceMac within the answer's bytes.
  if (bytes.size() != kMacBytes) return false;
  for (char c : bytes) {
    if (c != '\0') return true;
  }
  return false;
}

MacRead ReadInterfaceMac(const InterfaceGet& get, uint8_t mac[kMacBytes]) {
  auto take = [mac](const InterfaceAnswer& answer) {
    if (answer.kind != InterfaceAnswer::Kind::kValue || !IsHardwareAddress(answer.bytes)) return false;
    std::memcpy(mac, answer.bytes.data(), kMacBytes);
    return true;
  };
  const InterfaceAnswer first = get(kFirstInterfaceMacOid);
  if (first.kind == InterfaceAnswer::Kind::kNoAnswer) return MacRead::kNoAnswer;
  if (take(first)) return MacRead::kFound;
  const InterfaceAnswer type = get(kFirstInterfaceTypeOid);
  if (type.kind == InterfaceAnswer::Kind::kNoAnswer) return MacRead::kNoAnswer;
  if (type.kind != InterfaceAnswer::Kind::kValue || type.number != kSoftwareLoopbackType) return MacRead::kNoMac;
  const InterfaceAnswer second = get(kSecondInterfaceMacOid);
  if (second.kind == InterfaceAnswer::Kind::kNoAnswer) return MacRead::kNoAnswer;
  return take(second) ? MacRead::kFound : MacRead::kNoMac;
}

std::string MacDigits(const uint8_t mac[kMacBytes]) {
  std::string text;
  AppendHex(mac, kMacBytes, &text);
  return text;
}

}  // namespace common
