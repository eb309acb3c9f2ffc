// The device's password scheme and salt, read over SNMP from the maker's private MIB before
// an encrypted password block is built for it.
#pragma once
#include <cstdint>

namespace prefstore {

inline constexpr char kPasswordSchemeOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.1.3.0";
inline constexpr char kPasswordSaltOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.1.0";
inline constexpr int kPasswordSaltSize = 20;
inline constexpr int32_t kPasswordSchemeUnread = -1;   // no block can be built for it

struct DevicePasswordObjects {
  int32_t scheme = kPasswordSchemeUnread;
  uint8_t salt[kPasswordSaltSize] = {};   // a shorter salt is followed by zero bytes
};

// Results of Read_DevicePasswordObjects.
inline constexpr int kPasswordReadRefused = -1;    // no address, no SNMP manager, an unlisted
                                                   // device, no usable access, no session
inline constexpr int kPasswordSaltTooLong = -2;    // the salt has more than 20 bytes
inline constexpr int kPasswordReadNoAnswer = -3;   // community access: the scheme went
                                                   // unanswered; either access: no salt value
inline constexpr int kPasswordSaltFailed = -4;     // the salt request failed; SNMPv3: also the
                                                   // scheme request

// Reads both objects of the device at the IPv4 address (a listed device, by the accesses the
// device list store chooses for it, at most two), or else at the IPv6 address (community
// access, unless the settings allow SNMPv3 only). 0, or one of the results above.
int Read_DevicePasswordObjects(const char* ipv4_address, const char* ipv6_address,
                               DevicePasswordObjects* out);

}  // namespace prefstore
