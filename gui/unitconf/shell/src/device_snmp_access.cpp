/*
 * Gathers a device's addresses, the current SNMP profile and its access modes, then builds request
 * targets from them. Prepare must run before Target, which reads the fields it fills.
 */
#include "unitconf/shell/device_snmp_access.h"

#include <cstring>

namespace unitconf {

namespace {

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

int DeviceSnmpAccess::Prepare(const DeviceRecord& record, const std::string& device_id) {
  ipv4 = Field(record.ipAddress, sizeof record.ipAddress);
  ipx = Field(record.ipxAddress, sizeof record.ipxAddress);
  hasProfile = GetCurrentSnmpProfile(profile) == 0;
  modes.clear();
  return GetSnmpAccessModes(device_id, !ipv4.empty(), !ipx.empty(),
                            hasProfile ? profile : nullptr, 1, &modes);
}

SnmpRequestTarget DeviceSnmpAccess::Target(int32_t mode, int32_t session, int32_t wait) const {
  SnmpRequestTarget target;
  target.address = mode == kAccessIpxV1 ? ipx : ipv4;
  target.family = mode == kAccessIpxV1 ? 6 : 2;
  target.version = mode == kAccessV3 ? 3 : 1;
  target.useGivenCommunity = false;
  // The target borrows the profile instead of copying it, so this object must outlive the request.
  target.v3 = hasProfile ? reinterpret_cast<const SnmpV3Settings*>(profile) : nullptr;
  target.sessionNumber = session;
  target.wait = wait;
  return target;
}

}  // namespace unitconf
