// Identifying a device from its answer to one discovery type: the MAC address, the device
// kind that the maker test gives, and (read afterwards) the serial number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "discovery_oids.h"
#include "discovery_settings.h"
#include "snmpbroker/snmpbroker.h"

namespace discover {

struct DeviceIdentity {
  std::string address;     // dotted IPv4 text the device answered from
  uint8_t mac[6] = {};
  uint8_t kind = 0;        // device kind of the device list
  std::string serial;      // empty when the device gives none
  uint16_t access = 1;     // SNMP access that reached it: 1 community, 3 SNMPv3
  int type = 0;            // discovery type that identified it
};

// The answer entries of one type (one OidMessEntry per id, in the type's order) turned into
// the maker test's entries and judged. A device is identified when the maker test lets it
// be added and one of the MAC ids answered six bytes that are not all zero.
std::optional<DeviceIdentity> IdentifyAnswer(const DiscoverySettings& settings,
                                             const DiscoveryType& type,
                                             const OidMessEntry answers[4]);

}  // namespace discover
