#include "snmp_access_link.h"

// The SNMP manager binding is not part of this build yet: binding it fails, and the
// choice answers -1 with both accesses at 0, exactly as for a missing snmpbroker.
int ChooseSnmpAccess(const SnmpAccessRequest& request, int32_t* first_access,
                     int32_t* fallback_access) {
  (void)request;
  if (first_access != nullptr) *first_access = 0;
  if (fallback_access != nullptr) *fallback_access = 0;
  return -1;
}
