// The device probe: reads the identity items from the device itself (when no cache file
// was given) to find out on which address and access mode it answers.
#pragma once

#include "device_info_list.h"
#include "engine_context.h"

namespace paramtool {

struct ProbeResult {
  bool ipv4Reached = false;
  bool ipxReached = false;
};

// Tries the modes in order on the IPv4 address (modes 0, 1) or the IPX address (mode 2);
// fills the list's statuses and answers; cuts the modes down to the one that answered with
// 0 or 2, drops the modes that did not answer.
ProbeResult ProbeDevice(EngineContext& context, DeviceInfoList& list, const std::string& ipv4,
                        const std::string& ipx);

}  // namespace paramtool
