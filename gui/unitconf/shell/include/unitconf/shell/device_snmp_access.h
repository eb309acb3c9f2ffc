// The SNMP access of one listed device as the configurator's own reads use it: the device's
// addresses, the current SNMPv3 profile, its access modes in the order they are tried, and
// the request target of one mode (the installation's communities for modes 0 and 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/shell/snmp_access.h"

namespace unitconf {

struct DeviceSnmpAccess {
  std::string ipv4;
  std::string ipx;
  uint8_t profile[kSnmpV3PartSize] = {};
  bool hasProfile = false;
  std::vector<int32_t> modes;

  // Reads the profile and the device's modes (GetSnmpAccessModes); its result: 0, or -1 when the modes could not be had.
  int Prepare(const DeviceRecord& record, const std::string& device_id);
  // The target of one of the modes for a request of that session number and wait.
  SnmpRequestTarget Target(int32_t mode, int32_t session, int32_t wait) const;
};

}  // namespace unitconf
