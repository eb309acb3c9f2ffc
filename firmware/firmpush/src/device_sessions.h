// The SNMP accesses of one device for one call: the SNMP manager binding (snmpbroker, the
// community names from opsbridge, the enabled versions and the current SNMPv3 profile from
// the settings store) and the access for each SNMP version that rosterlib names for the
// device, first and fallback. Callers try them in that order.
#pragma once

#include <cstdint>
#include <vector>

#include "snmp_binding/snmp_manager_binding.h"
#include "snmpbroker/snmpbroker.h"

namespace firmpush {

class DeviceSessions {
 public:
  // kDone, or kMissing when snmpbroker, opsbridge, the settings store or rosterlib, the
  // community names or the profile cannot be had, or no version is named.
  int Create(const char* device_id);
  // kSnmpAccessCommunity (versions 1/2c) or kSnmpAccessV3, in the order to try them.
  const std::vector<uint16_t>& Accesses() const { return accesses_; }

  // One request over one access: start the manager, open a session of the operation
  // (SNMP_OP_GET or SNMP_OP_SET) with the two community names, send the entries (once more
  // when nothing answered), read the answers back over the entries, close and stop. The
  // manager's result: 0 answered, -1 no answer (or no session), 2 error reply, other
  // values as it reports them.
  int Exchange(uint16_t access, int operation, int family, const char* address,
               OidMessEntry* entries, int count);

 private:
  SnmpManagerBinding binding_;
  std::vector<uint16_t> accesses_;
};

// An entry to read (type NULL) or to write.
OidMessEntry ReadEntry(const char* oid);
OidMessEntry IntegerEntry(const char* oid, int32_t value);
OidMessEntry BytesEntry(const char* oid, int32_t type, const void* bytes, size_t length);

}  // namespace firmpush
