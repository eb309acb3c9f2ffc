/*
 * Decides whether the answer to one discovery type describes a device that can be added.
 * IdentifyAnswer pairs the type's ids with the answers by position, lets the maker test judge them
 * together, and then requires a usable MAC address. The serial number is optional, and the address
 * and access are left for the caller to fill in.
 */
#include "device_identity.h"

#include <cstring>

#include "common/interface_mac.h"
#include "common/snmp_answer.h"
#include "discovery_oids.h"

namespace discover {
namespace {

PrefMakerAnswerEntry MakerEntry(int id, const OidMessEntry& answer) {
  PrefMakerAnswerEntry entry{};
  entry.kind = id;
  entry.number = answer.number;
  std::memcpy(entry.value, answer.value, sizeof answer.value);
  return entry;
}

// A hardware address by the rule every identity check shares (common/interface_mac.h).
bool TakeMac(const OidMessEntry& answer, uint8_t mac[6]) {
  // The length is checked before the bytes are viewed or copied, so mac is written only from an
  // answer of exactly the right size.
  if (answer.type != SNMP_TYPE_OCTET_STRING || answer.number != int32_t(common::kMacBytes)) return false;
  if (!common::IsHardwareAddress(std::string_view(reinterpret_cast<const char*>(answer.value), common::kMacBytes)))
    return false;
  std::memcpy(mac, answer.value, common::kMacBytes);
  return true;
}

}  // namespace

std::optional<DeviceIdentity> IdentifyAnswer(const DiscoverySettings& settings,
                                             const DiscoveryType& type,
                                             const OidMessEntry answers[4]) {
  PrefMakerAnswerEntry entries[kOidsPerType];
  for (int i = 0; i < kOidsPerType; ++i) entries[i] = MakerEntry(type.ids[i], answers[i]);
  // 255 means that the maker test set no kind; it becomes 0 below, while a kind of 7 stays 7.
  uint8_t kind = 255;
  if (settings.MakerFlag(type.number, entries, kOidsPerType, &kind) < 0) return std::nullopt;
  DeviceIdentity identity;
  bool have_mac = false;
  // The first MAC id that gives a hardware address wins; an unusable one lets the next be tried.
  for (int i = 0; i < kOidsPerType && !have_mac; ++i) {
    if (IsMacId(type.ids[i])) have_mac = TakeMac(answers[i], identity.mac);
  }
  if (!have_mac) return std::nullopt;
  identity.kind = kind == 255 ? 0 : kind;
  identity.type = type.number;
  for (int i = 0; i < kOidsPerType; ++i) {
    if (type.ids[i] == kOidIdMakerSerial && answers[i].type == SNMP_TYPE_OCTET_STRING) {
      identity.serial = common::AnswerValue(answers[i]);
    }
  }
  return identity;
}

}  // namespace discover
