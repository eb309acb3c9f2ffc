// Which SNMP access to try for a device: the enabled protocols decide, and when both are
// enabled the device's own record (its SNMPv3 capability and the access that worked before).
#include <cstring>

#include "common/tlv_list.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace {

struct AccessPair {
  uint16_t first;
  uint16_t fallback;
};

constexpr AccessPair kCommunityThenV3{kSnmpAccessCommunity, kSnmpAccessV3};
constexpr AccessPair kV3ThenCommunity{kSnmpAccessV3, kSnmpAccessCommunity};
constexpr AccessPair kCommunityOnly{kSnmpAccessCommunity, kSnmpAccessNone};
constexpr AccessPair kV3Only{kSnmpAccessV3, kSnmpAccessNone};
constexpr AccessPair kNoAccess{kSnmpAccessNone, kSnmpAccessNone};

// The serial-number part of the identifier is made of zero bytes only (no identifier at all
// counts the same).
bool SerialPartIsBlank(const char* device_id) {
  if (device_id == nullptr) return true;
  for (size_t i = 0; i < kSerialKeyLength; ++i)
    if (device_id[i] != '\0') return false;
  return true;
}

// Both protocols enabled: the device's record decides.
AccessPair ChooseForDevice(uint8_t use_last_access, const char* device_id,
                           const DeviceRecord* record) {
  if (SerialPartIsBlank(device_id)) return kCommunityThenV3;
  uint16_t capability = 0;
  if (SnmpManagerBinding::FindSnmpCapability(record, &capability) != kSnmpAccessV3) {
    // Without a capability entry the list still knows how the device answered last: one that
    // answered over SNMPv3 (its community access switched off) is asked that way first, so
    // that no request waits out a community request's time-out before it.
    const bool answered_v3 = record != nullptr && record->answered != 0 && record->readAccess == kSnmpAccessV3;
    return answered_v3 ? kV3ThenCommunity : kCommunityThenV3;
  }
  if (use_last_access != 0) {
    if (record->readAccess == kSnmpAccessV3) return kV3ThenCommunity;
    switch (record->itemValue533) {
      case 2: return kV3Only;
      case 3: return kV3ThenCommunity;
      default: return kCommunityThenV3;
    }
  }
  if (record->secondAccess == kSnmpAccessV3) return kV3ThenCommunity;
  return record->itemValue533 == 1 ? kCommunityOnly : kV3Only;
}

}  // namespace

int SnmpManagerBinding::FindSnmpCapability(const DeviceRecord* record, uint16_t* value) {
  uint16_t found = 0;
  if (record != nullptr && record->answered != 0) {
    const TlvList list(record->capabilities, sizeof record->capabilities);
    uint8_t bytes[TlvList::kMaxValue] = {};
    int length = TlvList::kMaxValue;
    if (list.Find(kCapabilitySnmpV3, &length, bytes) && length > 0 && bytes[length - 1] != 0)
      found = kSnmpAccessV3;
  }
  if (value != nullptr) *value = found;
  return found;
}

int SnmpManagerBinding::ChooseVersion(uint16_t* first, uint16_t* fallback,
                                      uint8_t use_last_access, int32_t* result,
                                      const char* device_id, const DeviceRecord* record) const {
  AccessPair pair = kNoAccess;
  int32_t outcome = 0;
  switch (protocol_mode_) {
    case kSnmpModeCommunityOnly: pair = kCommunityOnly; break;
    case kSnmpModeV3Only: pair = kV3Only; break;
    case kSnmpModeBoth:
      pair = ChooseForDevice(use_last_access, device_id, record);
      break;
    default: outcome = -1; break;
  }
  if (first != nullptr) *first = pair.first;
  if (fallback != nullptr) *fallback = pair.fallback;
  if (result != nullptr) *result = outcome;
  return outcome;
}
