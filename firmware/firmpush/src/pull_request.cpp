/*
 * Builds the pull request as one list of bindings and sends it in a single SET, so the device gets
 * the address, texts, command and any guard number together. Texts pass through DeviceTexts first,
 * and the address is parsed here by IPv4TextToBytes.
 */
#include "pull_request.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/maker_identity.h"
#include "platform/folders.h"
#include "common/print_server_guard.h"
#include "platform/profile_ini.h"
#include "upload_codes.h"

namespace firmpush {

namespace {

constexpr size_t kLongestAddressText = 15;

}  // namespace

int32_t PullGuardNumber() { return common::PrintServerGuardNumber(); }

bool IPv4TextToBytes(const char* text, uint8_t (&bytes)[4]) {
  if (text == nullptr || std::strlen(text) > kLongestAddressText) return false;
  const char* at = text;
  for (int part = 0; part < 4; ++part) {
    // The first part has no dot before it. "10.1.2" fails here: the fourth part expects a dot and
    // finds the end of the text.
    if (part > 0 && *at++ != '.') return false;
    int value = 0;
    int digits = 0;
    // Stopping after three digits keeps the value at 999 or less; a fourth digit then fails the
    // dot test or the end test.
    for (; *at >= '0' && *at <= '9' && digits < 3; ++at, ++digits) value = value * 10 + (*at - '0');
    if (digits == 0 || value > 255) return false;
    bytes[part] = static_cast<uint8_t>(value);
  }
  // Anything after the fourth part, even a blank, refuses the text.
  return *at == '\0';
}

int SendPullRequest(DeviceSessions& sessions, const DeviceTexts& texts, uint16_t access,
                    const char* address, int family, const PullTarget& target) {
  const char* server = target.server_address;
  if (server == nullptr || *server == '\0') server = "0.0.0.0";
  uint8_t server_bytes[4];
  // A bad address returns before any request is sent.
  if (!IPv4TextToBytes(server, server_bytes)) return kMissing;
  const std::string first = texts.ForDevice(target.first_text);
  const std::string second = texts.ForDevice(target.second_text);
  const int32_t address_type = access == kSnmpAccessV3 ? SNMP_TYPE_OCTET_STRING : SNMP_TYPE_IPADDRESS;
  std::vector<OidMessEntry> bindings = {
      BytesEntry(kPullServerAddressOid, address_type, server_bytes, sizeof server_bytes),
      BytesEntry(kPullFirstTextOid, SNMP_TYPE_OCTET_STRING, first.data(), first.size()),
      BytesEntry(kPullSecondTextOid, SNMP_TYPE_OCTET_STRING, second.data(), second.size()),
      IntegerEntry(kPullCommandOid, kPullCommand),
  };
  // The guard number must travel in the same SET as the command, so it is added to this list.
  if (IsPrintServerKind(target.device_kind))
    bindings.push_back(IntegerEntry(kPrintServerGuardOid, PullGuardNumber()));
  return sessions.Exchange(access, SNMP_OP_SET, family, address, bindings.data(),
                           static_cast<int>(bindings.size()));
}

}  // namespace firmpush
