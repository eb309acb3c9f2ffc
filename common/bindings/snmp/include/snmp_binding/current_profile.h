// The SNMPv3 part of the settings store's current SNMP profile (the 120 bytes after the
// profile's name), as the window programs hand it to the SNMP manager. prefstore is loaded
// for the call.
#pragma once

#include "snmpbroker/snmpbroker.h"

namespace snmpreq {

// 0, or -1 when prefstore or one of its exports is missing or there is no current profile.
int ReadCurrentSnmpV3Part(SnmpV3Settings* out);

}  // namespace snmpreq
