// Everything the read and write engines take from the run's preparation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "access_modes.h"
#include "item_catalog.h"
#include "parameter_file.h"
#include "snmp_manager.h"
#include "value_services.h"

namespace paramtool {

struct EngineContext {
  const SnmpManager* snmp = nullptr;
  const ItemCatalog* catalog = nullptr;
  const ValueServices* services = nullptr;
  ParameterFile* file = nullptr;
  int state = 0;                // catalog state of the page
  AccessModes modes;            // cut down to the mode that worked
  bool ipv4Reached = true;      // modes 0 and 1 only when set, mode 2 only when not
  std::string address;
  int timeoutSeconds = 1;
  int blockSize = 10;
  bool utf8 = false;
  bool professional = false;
  int32_t charset = 1;
  uint8_t profile[120] = {};
  Communities communities;

  ItemArea area() const { return state == 0 ? ItemArea::kDevice : ItemArea::kNic; }
};

// Whether the engines may use the mode with the reached flag: the IPv4 modes only when the
// device answered on IPv4, the IPX mode only when it did not.
inline bool ModeUsable(int32_t mode, bool ipv4_reached) {
  if (mode == kIpv4Community || mode == kIpv4V3) return ipv4_reached;
  return mode == kIpxCommunity && !ipv4_reached;
}

}  // namespace paramtool
