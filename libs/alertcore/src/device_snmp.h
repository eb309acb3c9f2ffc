// Single-object SNMP requests of the notification check and the address clearing, over the
// common SnmpManagerBinding: version 1 (communities) or 3 (the current SNMPv3 profile).
#pragma once

#include <cstdint>
#include <string>

#include "snmp_binding/snmp_manager_binding.h"

namespace alertcore {

inline constexpr int kSnmpVersion1 = 1;
inline constexpr int kSnmpVersion3 = 3;

// Results of a request.
inline constexpr int kReadOk = 0;
inline constexpr int kNoAnswer = -1;
inline constexpr int kErrorReply = -11;    // the device answered with an error
inline constexpr int kRequestFailed = -2;  // no session, or any other failure

enum class Retry { kWhileNegative, kAfterNoAnswer };

class DeviceSnmp {
 public:
  DeviceSnmp(const SnmpManagerBinding& binding, int wait_seconds)
      : binding_(binding), wait_seconds_(wait_seconds) {}

  // One GET of one object: the request is sent again once while it gets a negative result
  // (kWhileNegative) or no answer (kAfterNoAnswer). The answer is copied into *entry.
  int Get(int version, const char* address, const char* oid, OidMessEntry* entry, Retry retry,
          int family = SNMP_FAMILY_IPV4) const;

  // Reads both entries in one request and, when write is given, writes the entries whose
  // flag is set in one more request over the same version. Used by the address clearing.
  int GetTwo(int version, const char* address, int family, OidMessEntry entries[2], bool filled[2]) const;
  int SetEntries(int version, const char* address, int family, const OidMessEntry* entries, int count) const;

 private:
  int32_t OpenV1(int operation, const char* address, int family) const;
  int32_t OpenV3(const char* address) const;
  int LoadV1(int32_t session, Retry retry) const;
  int LoadV3(int32_t session, Retry retry) const;

  const SnmpManagerBinding& binding_;
  int wait_seconds_;
};

// The text of an OCTET STRING answer; empty for another type.
std::string OctetText(const OidMessEntry& entry);
// An OidMessEntry asking for the object.
OidMessEntry Request(const char* oid);

}  // namespace alertcore
