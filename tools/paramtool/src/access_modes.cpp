/*
 * Turns two reported SNMP versions and two address flags into an ordered list of modes to try;
 * versions 3 and 1 with both addresses give 1, 0 and no IPX mode, since only the first version
 * decides that.
 */
#include "access_modes.h"

namespace paramtool {
namespace {

void AddForVersion(int32_t version, AccessModes* modes) {
  if (version == 1) modes->push_back(kIpv4Community);
  if (version == 3) modes->push_back(kIpv4V3);
}

}  // namespace

AccessModes BuildAccessModes(int32_t first_version, int32_t second_version, bool has_ipv4,
                             bool has_ipx) {
  AccessModes modes;
  if (has_ipv4) {
    AddForVersion(first_version, &modes);
    AddForVersion(second_version, &modes);
  }
  if (has_ipx && first_version == 1) modes.push_back(kIpxCommunity);
  return modes;
}

}  // namespace paramtool
