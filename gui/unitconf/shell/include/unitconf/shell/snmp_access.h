// How the configurator reaches a device over SNMP: the start of the SNMP manager's sockets,
// the access modes to try for a device and the current SNMPv3 profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace unitconf {

// Access modes, in the order a caller tries them.
enum AccessMode : int32_t {
  kAccessV1 = 0,     // SNMP version 1 at the IPv4 address with the installation's communities
  kAccessV3 = 1,     // SNMPv3 at the IPv4 address with the current profile
  kAccessIpxV1 = 2,  // SNMP version 1 at the IPX address
};

// The SNMPv3 part of a stored SNMP profile: its bytes 34 to 153 (after the profile's name),
// handed unchanged to rosterlib and to the SNMP wrapper.
inline constexpr size_t kSnmpV3PartOffset = 34;
inline constexpr size_t kSnmpV3PartSize = 120;

// An SNMPv3 security failure of the SNMP manager (-21 to -26: unknown user, wrong digest,
// unknown engine, time window, decryption, security level): the device answered, but not
// to these settings.
inline bool IsSnmpV3SecurityFailure(int result) { return result >= -26 && result <= -21; }

// The installed SnmpWrapper's WinsockStart; on failure the wrapper is marked not loaded (so
// that shut-down skips the SNMP clean-up) and false comes back. False without a wrapper.
bool StartSnmpSockets();

// Appends the device's access modes to *modes, in the order to try them: with `ipv4`, the
// mode of rosterlib's first SNMP version and then of its second (version 1 gives mode 0,
// 3 gives mode 1, others nothing); with `ipx`, mode 2 when the first version is 1.
// device_id: at most 39 characters are passed. v3_part: kSnmpV3PartSize bytes or null.
// rosterlib_flag: handed to Get_ConnectVersion (the configurator passes 1). 0, or -1 when
// rosterlib, its export or the call fails (*modes then unchanged).
int GetSnmpAccessModes(std::string_view device_id, bool ipv4, bool ipx, const uint8_t* v3_part,
                       uint8_t rosterlib_flag, std::vector<int32_t>* modes);

// Copies the SNMPv3 part of the settings store's current SNMP profile into
// out[kSnmpV3PartSize]; 0, or -1 when prefstore or an export is missing or a read fails
// (the caller then makes its modes without a profile).
int GetCurrentSnmpProfile(uint8_t* out);

}  // namespace unitconf
