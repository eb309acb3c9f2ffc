/*
 * Starts the SNMP sockets, works out which access modes a device can be asked with, and copies out
 * the current SNMPv3 settings. The modes come from the connection versions that rosterlib reports
 * for the device.
 */
#include "unitconf/shell/snmp_access.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/device_record.h"
#include "common/scoped_library.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "snmp_binding/current_profile.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/seam_slot.h"

namespace unitconf {

namespace {

// The SNMPv3 part is handled as raw bytes, so a change in the profile's layout has to stop the
// build here.
static_assert(offsetof(prefstore::SnmpProfile, formatValue) == kSnmpV3PartOffset);
static_assert(sizeof(prefstore::SnmpProfile) == kSnmpV3PartOffset + kSnmpV3PartSize);

constexpr int32_t kVersionCommunity = 1;
constexpr int32_t kVersionV3 = 3;

void AddModeOfVersion(int32_t version, std::vector<int32_t>* modes) {
  if (version == kVersionCommunity) modes->push_back(kAccessV1);
  if (version == kVersionV3) modes->push_back(kAccessV3);
}

}  // namespace

bool StartSnmpSockets() {
  SnmpWrapper* wrapper = Seam<SnmpWrapper>();
  if (wrapper == nullptr) return false;
  // A nonzero return is the success case of this call.
  if (wrapper->WinsockStart() != 0) return true;
  wrapper->MarkNotLoaded();
  return false;
}

// Appends to modes without clearing it and returns -1 when nothing could be determined. Versions 1
// and 3 with both addresses give V1, V3 and IPX V1; equal versions give the same mode twice.
int GetSnmpAccessModes(std::string_view device_id, bool ipv4, bool ipx, const uint8_t* v3_part,
                       uint8_t rosterlib_flag, std::vector<int32_t>* modes) {
  if (modes == nullptr) return -1;
  ScopedLibrary roster("rosterlib.dll");
  auto connect_version = roster.Get<Get_ConnectVersion_fn>("Get_ConnectVersion");
  if (connect_version == nullptr) return -1;
  // One zeroed byte more than the longest id keeps the text terminated after the cut.
  char id[kDeviceIdLength + 1] = {};
  std::memcpy(id, device_id.data(), std::min(device_id.size(), kDeviceIdLength));
  // The profile is only read, but the export takes it as a plain pointer.
  uint8_t profile[kSnmpV3PartSize];
  // A non-null v3_part must point to at least kSnmpV3PartSize bytes.
  if (v3_part != nullptr) std::memcpy(profile, v3_part, sizeof profile);
  int32_t first = 0;
  int32_t second = 0;
  if (connect_version(id, &first, &second, v3_part != nullptr ? profile : nullptr, nullptr,
                      nullptr, rosterlib_flag) != 0) {
    return -1;
  }
  if (ipv4) {
    AddModeOfVersion(first, modes);
    AddModeOfVersion(second, modes);
  }
  if (ipx && first == kVersionCommunity) modes->push_back(kAccessIpxV1);
  return 0;
}

// The caller provides kSnmpV3PartSize bytes; on failure they stay unwritten.
int GetCurrentSnmpProfile(uint8_t* out) {
  static_assert(sizeof(SnmpV3Settings) == kSnmpV3PartSize);
  SnmpV3Settings part{};
  if (out == nullptr || snmpreq::ReadCurrentSnmpV3Part(&part) != 0) return -1;
  std::memcpy(out, &part, kSnmpV3PartSize);
  return 0;
}

}  // namespace unitconf
