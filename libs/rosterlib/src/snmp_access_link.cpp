// The SNMP access choice through the SNMP manager binding. The binding is loaded for the one
// choice: it reads the enabled protocols and the current SNMPv3 profile from the settings store
// (unless the caller hands them in) and decides from the protocol mode and the device's record.
#include "snmp_access_link.h"

#include <cstring>

#include "record_lookup.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace {

// A DeviceId and its terminator: keys are copied into a zeroed buffer of this size, so that
// a short key reads as zero bytes where the binding looks at its serial part.
constexpr size_t kKeyBufferSize = 40;
constexpr size_t kV3SettingsSize = kSnmpProfileBlockSize - kSnmpV3SettingsOffset;
static_assert(kV3SettingsSize == 120);

// Both flags given: the settings store is not asked. Otherwise its flags are read, and a flag
// that is given replaces its own.
int TakeProtocolFlags(const SnmpAccessRequest& request, SnmpManagerBinding* binding) {
  if ((request.flag1 == nullptr || request.flag2 == nullptr) && binding->ReadProtocol() != 0)
    return -1;
  bool v1v2c = binding->CommunityEnabled();
  bool v3 = binding->V3Enabled();
  if (request.flag1 != nullptr) v1v2c = *request.flag1 != 0;
  if (request.flag2 != nullptr) v3 = *request.flag2 != 0;
  return binding->SetProtocolMode(v1v2c, v3);
}

// A given SNMPv3 part replaces that of the current profile; otherwise the current profile
// must be readable.
int TakeProfile(const SnmpAccessRequest& request, SnmpManagerBinding* binding) {
  if (request.profile == nullptr) return binding->ReadCurrentProfile();
  uint8_t block[kSnmpProfileBlockSize];
  std::memcpy(block, binding->ProfileBlock(), sizeof block);
  std::memcpy(block + kSnmpV3SettingsOffset, request.profile, kV3SettingsSize);
  binding->SetProfileBlock(block);
  return 0;
}

// The listed device's record from the committed list; a device that is not listed (or no
// key, or no list) is decided on a zero record. false when the list cannot be read at all:
// no device is decided as unlisted on a list nobody can read.
bool ListedRecord(const char* key, DeviceRecord* record) {
  bool unreadable = false;
  LookupOptions options;  // committed list, reader lock, no log-device mark
  options.unreadable = &unreadable;
  if (key[0] == '\0' || LookupRecord(nullptr, key, options, record, nullptr) != 0)
    std::memset(record, 0, sizeof *record);
  return !unreadable;
}

// A device reached only over IPX is asked with community access, which IPX carries alone.
bool OnlyIpx(const DeviceRecord& record) {
  return record.ipAddress[0] == '\0' && record.ipxAddress[0] != '\0';
}

}  // namespace

int ChooseSnmpAccess(const SnmpAccessRequest& request, int32_t* first_access,
                     int32_t* fallback_access) {
  if (first_access != nullptr) *first_access = kSnmpAccessNone;
  if (fallback_access != nullptr) *fallback_access = kSnmpAccessNone;
  SnmpManagerBinding binding;
  if (binding.Load() != 0) return -1;
  if (TakeProtocolFlags(request, &binding) != 0) return -1;
  if (TakeProfile(request, &binding) != 0) return -1;

  char key[kKeyBufferSize] = {};
  DeviceRecord record;
  if (request.record != nullptr) {
    record = *request.record;
    std::memcpy(key, record.serialNumber, sizeof record.serialNumber);
  } else {
    if (request.key != nullptr) std::memcpy(key, request.key, strnlen(request.key, sizeof key - 1));
    if (!ListedRecord(key, &record)) return -1;
  }

  if (OnlyIpx(record)) {
    if (first_access != nullptr)
      *first_access = binding.ProtocolMode() == kSnmpModeV3Only ? kSnmpAccessNone
                                                                : kSnmpAccessCommunity;
    return 0;
  }
  uint16_t first = kSnmpAccessNone;
  uint16_t fallback = kSnmpAccessNone;
  int32_t result = -1;
  binding.ChooseVersion(&first, &fallback, request.caller_flag, &result, key, &record);
  if (first_access != nullptr) *first_access = first;
  if (fallback_access != nullptr) *fallback_access = fallback;
  return result;
}
